# SPDX-License-Identifier: MIT
# IBM Z, 64-bit big-endian Linux, with Debian's g++-s390x-linux-gnu, tested under qemu-s390x-static.
set(LASTCOIN_TRIPLE s390x-linux-gnu)
set(LASTCOIN_QEMU_CPU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
