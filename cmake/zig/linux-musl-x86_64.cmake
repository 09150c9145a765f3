# SPDX-License-Identifier: MIT
# x86-64 Linux on musl, linked statically, so that it runs here beside glibc.
set(CMAKE_SYSTEM_NAME Linux)
set(LASTCOIN_ZIG_TARGET x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
