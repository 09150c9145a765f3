# SPDX-License-Identifier: MIT
# x86-64 Linux on musl, linked statically: it runs on any x86-64 Linux, beside any C library.
set(CMAKE_SYSTEM_NAME Linux)
set(LASTCOIN_ZIG_TARGET x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
