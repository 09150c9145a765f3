#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the built lastcoin against the floors it is held to:
#   a session of 10,000 turns, output to /dev/null, against writing the same lines one write per line;
#   start to quit (input "q") and peak memory against writing lastcoin's menu the same way.
# Usage: bench/bin_bench.sh [BUILD_DIR]   (a build configured with -DLASTCOIN_BENCH=ON)
set -euo pipefail
build=${1:-build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
measure="$build/bench/measure"

# 10,000 turns: a pile of 10,000, one coin a turn, the user moving first.
{ printf 'n 10000 m 1 p'; for _ in $(seq 5000); do printf ' 1'; done; printf ' c q\n'; } >"$work/session.in"
"$build/lastcoin" <"$work/session.in" >"$work/session.out"
printf 'q\n' >"$work/quit.in"
"$build/lastcoin" <"$work/quit.in" >"$work/menu.out"

read -r session_us _ < <("$measure" 30 "$work/session.in" /dev/null "$build/lastcoin")
read -r floor_us _ < <("$measure" 30 /dev/null /dev/null "$build/bench/write_lines" "$work/session.out")
read -r quit_us quit_kb < <("$measure" 500 "$work/quit.in" /dev/null "$build/lastcoin")
read -r menu_us menu_kb < <("$measure" 500 /dev/null /dev/null "$build/bench/write_lines" "$work/menu.out")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "lines in the session: $(wc -l <"$work/session.out")"
if command -v strace >/dev/null; then
  writes=$(strace -c -e trace=write "$build/lastcoin" <"$work/session.in" 2>&1 >/dev/null |
    awk '/write/ { print $4 }')
  echo "writes by lastcoin: $writes"
fi
echo "session of 10,000 turns: ${session_us} us; floor ${floor_us} us;" \
  "ratio $(ratio "$session_us" "$floor_us") (goal <= 1.2)"
echo "start to quit: ${quit_us} us; minimal program ${menu_us} us;" \
  "ratio $(ratio "$quit_us" "$menu_us") (goal <= 1.05)"
echo "peak memory: ${quit_kb} KiB; minimal program ${menu_kb} KiB;" \
  "ratio $(ratio "$quit_kb" "$menu_kb") (goal <= 1.2)"
