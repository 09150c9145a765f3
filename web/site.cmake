# SPDX-License-Identifier: MIT
# cmake -D SOURCE=web -D NPM=node_modules -D PROGRAM=dir -D LICENSE=file -D MUSL=file -D SITE=dir -P site.cmake:
# gathers the static site: the page, the program, the terminal, and the notices of all they hold.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})

# Scripts lose their source map comments: the maps are not part of the site.
function(copy_script from to)
  file(READ ${from} text)
  string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" text "${text}")
  file(WRITE ${SITE}/${to} "${text}")
endfunction()

file(COPY ${SOURCE}/index.html ${SOURCE}/terminal.js ${PROGRAM}/lastcoin.js ${PROGRAM}/lastcoin.wasm
  DESTINATION ${SITE})
copy_script(${NPM}/@xterm/xterm/lib/xterm.js xterm.js)
copy_script(${NPM}/xterm-pty/index.js xterm-pty.js)
file(COPY ${NPM}/@xterm/xterm/css/xterm.css DESTINATION ${SITE})

file(READ ${LICENSE} lastcoin)
string(REGEX REPLACE "Copyright \\(c\\) [^\n]*" "Copyright (c) 2010-2022 The Emscripten Authors" emscripten "${lastcoin}")
file(READ ${NPM}/@xterm/xterm/LICENSE xterm)
file(READ ${NPM}/xterm-pty/LICENSE.txt pty)
file(READ ${MUSL} musl)
set(rule "\n================================================================================\n")
file(WRITE ${SITE}/NOTICES.txt
  "This site holds lastcoin, built to WebAssembly with Emscripten, and the terminal it\n"
  "plays in. Their licences follow. The program also holds LLVM's libc++ and libc++abi,\n"
  "under the Apache License 2.0 with LLVM Exceptions, which asks for no notice in this form.\n"
  "${rule}lastcoin (lastcoin.wasm, lastcoin.js, terminal.js, index.html)\n\n${lastcoin}"
  "${rule}xterm.js (xterm.js, xterm.css)\n\n${xterm}"
  "${rule}xterm-pty (xterm-pty.js)\n\n${pty}"
  "${rule}Emscripten's runtime (lastcoin.js, lastcoin.wasm)\n\n${emscripten}"
  "${rule}musl, the C library in lastcoin.wasm\n\n${musl}")
