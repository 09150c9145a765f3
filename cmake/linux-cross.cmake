# SPDX-License-Identifier: MIT
# Cross-builds for another processor's Linux with Debian's cross compiler for LASTCOIN_TRIPLE
# (g++-TRIPLE), whose C library lives in /usr/TRIPLE. The tests and the program they start run
# under LASTCOIN_RUN_WITH, or else qemu-user-static for LASTCOIN_QEMU_CPU, which takes the
# target's libraries from there.
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${LASTCOIN_TRIPLE}")
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${LASTCOIN_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LASTCOIN_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${LASTCOIN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
if(LASTCOIN_RUN_WITH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LASTCOIN_RUN_WITH})
else()
  find_program(LASTCOIN_QEMU qemu-${LASTCOIN_QEMU_CPU}-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LASTCOIN_QEMU} -L /usr/${LASTCOIN_TRIPLE})
endif()
