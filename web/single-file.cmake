# SPDX-License-Identifier: MIT
# cmake -D SITE=dir -D PROGRAM=file -D OUT=file -P single-file.cmake: the site as one HTML file
# that opens from file://, its style and scripts inline and the program inside its script.
file(READ ${SITE}/index.html page)
file(READ ${SITE}/xterm.css style)

# Replaces the text in the page, and fails when the page no longer has it.
function(replace_in_page text by)
  string(FIND "${page}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "index.html no longer has: ${text}")
  endif()
  string(REPLACE "${text}" "${by}" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

replace_in_page("<link rel=\"preload\" href=\"lastcoin.wasm\" as=\"fetch\" type=\"application/wasm\" crossorigin>\n" "")
replace_in_page("<link rel=\"stylesheet\" href=\"xterm.css\">" "<style>\n${style}</style>")
foreach(script xterm.js xterm-pty.js lastcoin.js terminal.js)
  set(file ${SITE}/${script})
  if(script STREQUAL "lastcoin.js")
    set(file ${PROGRAM})
  endif()
  file(READ ${file} code)
  string(REPLACE "</script" "<\\/script" code "${code}")
  string(REGEX MATCH "<script src=\"${script}\"[^>]*></script>" tag "${page}")
  if(NOT tag)
    message(FATAL_ERROR "index.html no longer loads ${script}")
  endif()
  replace_in_page("${tag}" "<script>\n${code}</script>")
endforeach()
file(WRITE ${OUT} "${page}")
