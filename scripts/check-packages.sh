#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package twice, from two clean clones in different directories with a
# different umask, time zone and locale, and checks that the two are the same byte for byte,
# that lintian finds nothing to warn about and that the binary is hardened.
# Usage: scripts/check-packages.sh WORK_DIR [WINDOWS_EXE]
set -euo pipefail
cd "$(dirname "$0")/.."
work=$1
windows_exe=${2:-}
rm -rf "$work"
mkdir -p "$work"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

package() { # clone dir, umask, time zone, locale
  git clone -q . "$1"
  (
    umask "$2"
    export TZ=$3 LC_ALL=$4
    cd "$1"
    cmake --workflow --preset package >/dev/null
  )
}
package "$work/first" 022 UTC C.UTF-8
package "$work/second/deeper" 002 Pacific/Kiritimati POSIX

debs=("$work"/first/build-pkg/lastcoin_*.deb "$work"/second/deeper/build-pkg/lastcoin_*.deb)
for i in 0 1; do
  mkdir -p "$work/parts$i"
  (cd "$work/parts$i" && ar x "${debs[$i]}")
done
for part in control.tar.gz data.tar.gz; do
  cmp "$work/parts0/$part" "$work/parts1/$part"
done
sha256sum "${debs[@]}" "$work"/parts0/*.tar.gz
for i in 0 1; do
  dpkg-deb --raw-extract "${debs[$i]}" "$work/files$i"
done
if grep -rl --binary-files=text -e "$work" -e "$PWD" "$work/files0" "$work/files1"; then
  echo "A build path is in the package"; exit 1
fi

# lintian as the umask-002 build sees it; any error or warning fails.
tags=$(lintian --pedantic "${debs[1]}" 2>/dev/null || true)
echo "lintian --pedantic: ${tags:-no tags}"
if grep -E '^[EW]: ' <<<"$tags"; then exit 1; fi

# Every protection: fortify may find nothing to protect in this program, and Debian 12's C
# start files carry no control-flow marks for the linker to keep, so for that one the
# binary's own code is checked for the landing pads -fcf-protection puts there.
binary=$work/files1/usr/games/lastcoin
report=$(hardening-check "$binary" || true)
echo "$report"
if grep -E ': no' <<<"$report" | grep -v -e 'Fortify Source functions: no, only unprotected functions found' \
  -e 'Control flow integrity: no'; then
  exit 1
fi
objdump -d "$binary" | grep -c endbr64 >/dev/null || { echo "no -fcf-protection landing pads"; exit 1; }

if [ -n "$windows_exe" ]; then
  flags=$(x86_64-w64-mingw32-objdump -p "$windows_exe")
  for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
    grep -q "$flag" <<<"$flags" || { echo "lastcoin.exe lacks $flag"; exit 1; }
  done
  x86_64-w64-mingw32-objdump -d "$windows_exe" | grep -c __stack_chk_fail >/dev/null ||
    { echo "lastcoin.exe has no stack protector"; exit 1; }
  echo "lastcoin.exe: DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA, stack protector"
fi
