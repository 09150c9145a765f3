# SPDX-License-Identifier: MIT
# cmake -D SOURCE=web -D NPM=node_modules -D PROGRAM=dir -D LICENSE=file -D MUSL=file
#   -D EMSCRIPTEN_LICENSE=file -D NODE=node -D SITE=dir -P site.cmake:
# gathers the static site: the page (web/page, its scripts bundled), the program, the terminal's
# style, and the notices of all they hold.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})

# Scripts are minified by esbuild, which package-lock.json pins: a first visit downloads every
# byte, and comments and local names are for who reads the source.
function(minify file)
  execute_process(COMMAND ${NPM}/esbuild/bin/esbuild ${file} --minify --charset=utf8 --log-level=warning
      --outfile=${file} --allow-overwrite
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The page's scripts are modules; each of the two the page runs, the loader (which goes inside
# the page) and main.js, is bundled by esbuild with what it imports, the terminal's packages
# among them. They are bundled from a copy beside the build's packages, which are the ones its
# imports find.
set(modules ${NPM}/../page)
file(REMOVE_RECURSE ${modules})
file(GLOB page_scripts ${SOURCE}/page/*.js)
file(COPY ${page_scripts} DESTINATION ${modules})
foreach(entry loader.js main.js)
  execute_process(COMMAND ${NPM}/esbuild/bin/esbuild ${modules}/${entry} --bundle --format=iife --minify
      --charset=utf8 --legal-comments=none --log-level=warning --outfile=${SITE}/${entry}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(READ ${SITE}/loader.js loader)
file(WRITE ${SITE}/loader.js "// SPDX-License-Identifier: MIT\n${loader}")
# main.js begins with xterm.js as its makers minified it (minified again, with the rest, it is
# 3.6 KB larger gzipped), in one scope with the bundle, to which it leaves its exports.
file(READ ${NPM}/@xterm/xterm/lib/xterm.js xterm_code)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" xterm_code "${xterm_code}")
file(READ ${SITE}/main.js bundle)
file(WRITE ${SITE}/main.js "// SPDX-License-Identifier: MIT\n(() => {\nvar exports = {};\n${xterm_code}"
  "var xtermExports = exports;\n${bundle}})();\n")
file(COPY ${SOURCE}/page/ DESTINATION ${SITE} PATTERN *.js EXCLUDE)
file(GLOB_RECURSE page_files RELATIVE ${SITE} ${SITE}/*)
list(SORT page_files)
file(COPY ${PROGRAM}/lastcoin.js ${PROGRAM}/lastcoin.wasm DESTINATION ${SITE})
minify(${SITE}/lastcoin.js)

file(READ ${LICENSE} lastcoin)
file(READ ${NPM}/@xterm/xterm/LICENSE xterm)
file(READ ${NPM}/xterm-pty/LICENSE.txt pty)
file(READ ${MUSL} musl)
# Emscripten's licence: its own LICENSE file, or Debian's copyright file for the package, from
# which the stanza for Emscripten's own files and the texts of its two licences are taken.
file(READ ${EMSCRIPTEN_LICENSE} emscripten)
if(EMSCRIPTEN_LICENSE MATCHES "copyright$")
  string(REGEX MATCH "\nFiles:\n [*]\n[^\n]*(\n[^\n]+)*" own "${emscripten}")
  set(texts "")
  foreach(name Expat NCSA~Mozilla)
    string(REGEX MATCH "\n\nLicense: ${name}\n [^\n]*(\n [^\n]*)*" text "${emscripten}")
    if(NOT own OR NOT text)
      message(FATAL_ERROR "${EMSCRIPTEN_LICENSE} lacks the stanza of Emscripten's files or the ${name} licence")
    endif()
    string(APPEND texts "${text}")
  endforeach()
  set(emscripten "From the copyright file of Debian's emscripten package:\n${own}${texts}\n")
endif()
list(REMOVE_ITEM page_files loader.js)
list(JOIN page_files ", " own)
set(rule "\n================================================================================\n")
file(WRITE ${SITE}/NOTICES.txt
  "This site holds lastcoin, built to WebAssembly with Emscripten, and the terminal it\n"
  "plays in. Their licences follow. The program also holds LLVM's libc++ and libc++abi,\n"
  "under the Apache License 2.0 with LLVM Exceptions, which asks for no notice in this form.\n"
  "${rule}lastcoin (lastcoin.wasm, lastcoin.js, sw.js, ${own})\n\n${lastcoin}"
  "${rule}xterm.js (in main.js; its style in index.html)\n\n${xterm}"
  "${rule}xterm-pty (in main.js)\n\n${pty}"
  "${rule}Emscripten's runtime (lastcoin.js, lastcoin.wasm)\n\n${emscripten}"
  "${rule}musl, the C library in lastcoin.wasm\n\n${musl}")

# The page names the digest of each script and of the program, so that it runs the files of its
# own version or none: a load caught between two versions fails and is told, never mixed.
include(${CMAKE_CURRENT_LIST_DIR}/page.cmake)
file(READ ${SITE}/index.html page)
# Its style too, whose comments are for who reads the source.
string(FIND "${page}" "<style>\n" style_start)
string(FIND "${page}" "</style>" style_end)
math(EXPR style_start "${style_start} + 8")
math(EXPR style_length "${style_end} - ${style_start}")
string(SUBSTRING "${page}" ${style_start} ${style_length} style)
file(WRITE ${SITE}/page.css "${style}")
minify(${SITE}/page.css)
file(READ ${SITE}/page.css minified)
file(REMOVE ${SITE}/page.css)
replace_in_page("<style>\n${style}</style>" "<style>${minified}</style>")
# The terminal's style goes inside the page too, one file fewer to wait for; its licence is in
# NOTICES.txt, as for the rest of xterm.js.
execute_process(COMMAND ${NPM}/esbuild/bin/esbuild ${NPM}/@xterm/xterm/css/xterm.css --minify --legal-comments=none
    --log-level=warning
  OUTPUT_VARIABLE terminal_style OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
replace_in_page("<link rel=\"stylesheet\" href=\"xterm.css\">" "<style>${terminal_style}</style>")
# The loader, which tells of such a failure, goes inside the page, so that it is always the
# page's own; the page's policy names it by its digest.
file(READ ${SITE}/loader.js loader)
file(REMOVE ${SITE}/loader.js)
# It names the program, and the program's digest, for the fetch of it to check.
integrity_of_file(${SITE}/lastcoin.wasm integrity)
set(program "data-program=\"lastcoin.wasm\"")
replace_in_page("<script defer src=\"loader.js\" ${program}></script>"
  "<script ${program} data-integrity=\"${integrity}\">\n${loader}</script>")
integrity_of_text("\n${loader}" integrity)
replace_in_page("script-src 'self'" "script-src 'self' '${integrity}'")
string(REGEX MATCHALL "<script defer src=\"[^\"]+\"" tags "${page}")
set(scripts "")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE ".*src=\"([^\"]+)\"" "\\1" script "${tag}")
  list(APPEND scripts ${script})
  integrity_of_file(${SITE}/${script} integrity)
  string(REPLACE "${tag}" "${tag} integrity=\"${integrity}\"" page "${page}")
endforeach()
# The loading line counts what a first visit brings against their total.
set(total 0)
foreach(file IN LISTS scripts ITEMS lastcoin.wasm)
  file(SIZE ${SITE}/${file} size)
  math(EXPR total "${total} + ${size}")
endforeach()
replace_in_page("<p id=\"loading\">" "<p id=\"loading\" data-bytes=\"${total}\">")
file(WRITE ${SITE}/index.html "${page}")

# The service worker keeps every file of the site, under a version drawn from their contents,
# and checks each against its digest; the site's root is its index.html.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(digests "")
file(SHA256 ${SITE}/index.html digest)
set(FILES "['./', '${digest}']")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND FILES ",\n  ['${file}', '${digest}']")
endforeach()
# The worker is part of the version: a release that changes only the worker is a new one.
file(SHA256 ${SOURCE}/sw.js digest)
string(APPEND digests "sw.js ${digest}\n")
string(SHA256 VERSION "${digests}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
configure_file(${SOURCE}/sw.js ${SITE}/sw.js @ONLY)
