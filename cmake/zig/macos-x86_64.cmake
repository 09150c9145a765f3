# SPDX-License-Identifier: MIT
# macOS on Intel: compiled and linked here, which proves the build, not that Apple's own linker takes it.
set(CMAKE_SYSTEM_NAME Darwin)
set(LASTCOIN_ZIG_TARGET x86_64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
