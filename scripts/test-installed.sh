#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests of the program as a program (its whole dialogue, on a terminal, through pipes,
# and with failing standard streams) against an installed lastcoin in place of the one built
# here, such as a package's. Builds the tests first, in build-installed-tests/.
# Usage: scripts/test-installed.sh PATH_OF_THE_INSTALLED_GAME
set -euo pipefail
if [ $# -ne 1 ] || [ ! -x "$1" ] || [ -d "$1" ]; then
  echo "usage: $0 PATH_OF_THE_INSTALLED_GAME (the game's program, such as /usr/games/lastcoin)" >&2
  exit 2
fi
program=$(realpath "$1")
cd "$(dirname "$0")/.."
cmake --preset dev -B build-installed-tests >/dev/null
cmake --build build-installed-tests >/dev/null
echo "The program's tests against $program:"
LASTCOIN_PROGRAM=$program ctest --test-dir build-installed-tests -L program --output-on-failure
