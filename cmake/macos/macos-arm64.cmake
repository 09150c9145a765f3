# SPDX-License-Identifier: MIT
# macOS on Apple silicon.
set(LASTCOIN_MACOS_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
