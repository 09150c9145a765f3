# SPDX-License-Identifier: MIT
# 64-bit ARM Linux on musl, linked statically: it runs on any arm64 Linux, beside any C library.
set(CMAKE_SYSTEM_NAME Linux)
set(LASTCOIN_ZIG_TARGET aarch64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
