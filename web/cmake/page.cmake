# SPDX-License-Identifier: MIT
# What the site's build and the single-file page do to index.html (the text in the variable
# page): replace its texts, and name files by their digests as pages name them ("sha256-" and
# the digest in Base64), for Subresource Integrity and for a policy's script hashes: of a file,
# or of a text such as an inline script. NODE is Node.js, which computes them.

# Replaces the text in the page, and fails when the page no longer has it.
function(replace_in_page text by)
  string(FIND "${page}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "index.html no longer has: ${text}")
  endif()
  string(REPLACE "${text}" "${by}" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

# The file's digest, by Node.js's own hashing (integrity.mjs).
function(integrity_of_file file out)
  execute_process(COMMAND ${NODE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/integrity.mjs ${file}
    OUTPUT_VARIABLE digest COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${digest}" PARENT_SCOPE)
endfunction()

# The text's digest, of its bytes as the page holds them (UTF-8), through a scratch file in the
# folder the build runs this in.
function(integrity_of_text text out)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/integrity-of-text.txt)
  file(WRITE ${scratch} "${text}")
  integrity_of_file(${scratch} digest)
  file(REMOVE ${scratch})
  set(${out} "${digest}" PARENT_SCOPE)
endfunction()
