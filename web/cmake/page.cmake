# SPDX-License-Identifier: MIT
# What the site's build and the single-file page do to index.html (the text in the variable
# page): replace its texts, and name files by their digests as pages name them ("sha256-" and
# the digest in Base64), for Subresource Integrity and for a policy's script hashes: of a file,
# or of a text such as an inline script.

# Replaces the text in the page, and fails when the page no longer has it.
function(replace_in_page text by)
  string(FIND "${page}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "index.html no longer has: ${text}")
  endif()
  string(REPLACE "${text}" "${by}" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

set(base64_alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")

# The bytes that the hexadecimal digits spell, in Base64.
function(base64_of_hex hex out)
  string(LENGTH "${hex}" length)
  set(text "")
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" digits)
    string(SUBSTRING "${group}000000" 0 6 group)
    math(EXPR value "0x${group}")
    # Each 2 hexadecimal digits are a byte; n bytes take n + 1 characters, the rest are "=".
    math(EXPR used "${digits} / 2 + 1")
    foreach(shift 18 12 6 0)
      if(used GREATER 0)
        math(EXPR index "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${base64_alphabet}" ${index} 1 character)
      else()
        set(character "=")
      endif()
      string(APPEND text "${character}")
      math(EXPR used "${used} - 1")
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The file's digest.
function(integrity_of_file file out)
  file(SHA256 "${file}" hex)
  base64_of_hex(${hex} text)
  set(${out} "sha256-${text}" PARENT_SCOPE)
endfunction()

# The text's digest, of its bytes as the page holds them (UTF-8).
function(integrity_of_text text out)
  string(SHA256 hex "${text}")
  base64_of_hex(${hex} digest)
  set(${out} "sha256-${digest}" PARENT_SCOPE)
endfunction()
