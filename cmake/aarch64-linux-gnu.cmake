# SPDX-License-Identifier: MIT
# 64-bit ARM, little-endian Linux, with Debian's g++-aarch64-linux-gnu, tested under qemu-aarch64-static.
set(LASTCOIN_TRIPLE aarch64-linux-gnu)
set(LASTCOIN_QEMU_CPU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
