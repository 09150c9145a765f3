# SPDX-License-Identifier: MIT
# macOS on Intel.
set(LASTCOIN_MACOS_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
