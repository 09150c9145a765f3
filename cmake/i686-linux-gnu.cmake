# SPDX-License-Identifier: MIT
# 32-bit x86 Linux, with Debian's g++-i686-linux-gnu. An x86-64 kernel runs it itself: the
# tests start through the target's own loader, given the target's libraries.
set(LASTCOIN_TRIPLE i686-linux-gnu)
set(LASTCOIN_RUN_WITH /usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path /usr/i686-linux-gnu/lib)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
