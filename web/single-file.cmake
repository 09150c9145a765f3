# SPDX-License-Identifier: MIT
# cmake -D SITE=dir -D PROGRAM=file -D OUT=file -P single-file.cmake: the site as one HTML file
# that opens from file://, its style and scripts inline and the program inside its script.
file(READ ${SITE}/index.html page)
file(READ ${SITE}/xterm.css style)
string(REPLACE "<link rel=\"preload\" href=\"lastcoin.wasm\" as=\"fetch\" type=\"application/wasm\" crossorigin>\n" "" page "${page}")
string(REPLACE "<link rel=\"stylesheet\" href=\"xterm.css\">" "<style>\n${style}</style>" page "${page}")
foreach(script xterm.js xterm-pty.js lastcoin.js terminal.js)
  set(file ${SITE}/${script})
  if(script STREQUAL "lastcoin.js")
    set(file ${PROGRAM})
  endif()
  file(READ ${file} code)
  string(REPLACE "</script" "<\\/script" code "${code}")
  string(REGEX MATCH "<script src=\"${script}\"[^>]*></script>" tag "${page}")
  string(REPLACE "${tag}" "<script>\n${code}</script>" page "${page}")
endforeach()
file(WRITE ${OUT} "${page}")
