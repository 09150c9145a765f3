# SPDX-License-Identifier: MIT
# cmake -D NODE=node -D SITE=dir -D PROGRAM=file -D OUT=file -P single-file.cmake: the site as one HTML file
# that opens from file://, its style and scripts inline and the program inside its script. A
# page opened from disk has no manifest, worker or other files beside it, so it goes without
# those links; its policy lets run only its own inline scripts, named by their digests (the
# glue reads the program inside it from a data: address). The site's NOTICES.txt is a comment
# at its end.
include(${CMAKE_CURRENT_LIST_DIR}/page.cmake)
file(READ ${SITE}/index.html page)

# Removes the one line of the page that begins with the text.
function(remove_line start)
  string(REGEX MATCH "\n${start}[^\n]*" line "${page}")
  if(NOT line)
    message(FATAL_ERROR "index.html no longer has a line beginning with: ${start}")
  endif()
  string(REPLACE "${line}" "" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

remove_line("<link rel=\"manifest\"")
remove_line("<link rel=\"apple-touch-icon\"")
remove_line("<link rel=\"preload\" href=\"lastcoin.wasm\"")
# Its program is inside lastcoin.js: the loader names none.
string(REGEX MATCH "<script data-program=\"[^\"]*\" data-integrity=\"[^\"]*\">" loader "${page}")
replace_in_page("${loader}" "<script>")
replace_in_page("<link rel=\"icon\" href=\"icons/icon.svg\" type=\"image/svg+xml\">"
  "<link rel=\"icon\" href=\"data:,\">")
# Inline scripts run as they are met, so they go at the end of the body, in the page's order.
string(REGEX MATCHALL "<script defer src=\"[^\"]+\"" tags "${page}")
list(TRANSFORM tags REPLACE "<script defer src=\"([^\"]+)\"" "\\1")
set(scripts "")
# The site's inline scripts (its loader) keep the digests its policy names them by.
string(REGEX MATCH "<meta http-equiv=\"Content-Security-Policy\" content=\"[^\"]*\">" policy "${page}")
if(NOT policy)
  message(FATAL_ERROR "index.html no longer has its Content-Security-Policy")
endif()
string(REGEX MATCHALL "'sha256-[^']+'" hashes "${policy}")
list(JOIN hashes " " hashes)
set(hashes " ${hashes}")
foreach(script IN LISTS tags)
  set(file ${SITE}/${script})
  if(script STREQUAL "lastcoin.js")
    set(file ${PROGRAM})
  endif()
  file(READ ${file} code)
  string(REPLACE "</script" "<\\/script" code "${code}")
  remove_line("<script defer src=\"${script}\"")
  string(APPEND scripts "<script>\n${code}</script>\n")
  integrity_of_text("\n${code}" digest)
  string(APPEND hashes " '${digest}'")
endforeach()
string(CONCAT own_policy "default-src 'none'; script-src${hashes} 'wasm-unsafe-eval'; style-src 'unsafe-inline'; "
  "img-src data:; connect-src data:; base-uri 'none'; form-action 'none'")
replace_in_page("${policy}" "<meta http-equiv=\"Content-Security-Policy\" content=\"${own_policy}\">")
# The site's notices go with the code they are for, at the end, where they cost the first paint nothing.
file(READ ${SITE}/NOTICES.txt notices)
if(notices MATCHES "--!?>")
  message(FATAL_ERROR "NOTICES.txt would end the comment that holds it")
endif()
replace_in_page("</body>" "${scripts}<!--\n${notices}-->\n</body>")
file(WRITE ${OUT} "${page}")
