# SPDX-License-Identifier: MIT
# cmake -D IN=file -D OUT=file -P crlf.cmake: copies a text file with CR LF line ends, for Windows.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
