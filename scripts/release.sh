#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes every release file of the last commit into dist/, with their SHA256SUMS: the source, the
# Debian packages for amd64 and arm64, the RPM, the Linux tarballs for x86-64 and aarch64, the
# Windows ZIP, the site as a ZIP, the single-file page, and a build-info file naming the tools.
# Each is built through its preset from the commit's own files, exported into build-release/source
# with the commit's time, so that uncommitted changes stay out; what the files could take from the
# machine (times, modes, owners, time zone, locale) is fixed, so that any clone, made by any user,
# gives the same bytes. Usage: scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022
export TZ=UTC LC_ALL=C
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
work=build-release
rm -rf dist "$work"
mkdir -p dist "$work/source"
# The commit's files as git's defaults give them, whatever the user's settings: modes, line ends
# and attributes.
archive() { git -c tar.umask=0002 -c core.autocrlf=false -c core.eol=lf -c core.attributesFile=/dev/null \
  archive --format=tar "$@" HEAD; }
archive | tar -x -C "$work/source"

# Runs a step in the exported source, its output in its log, which is shown when it fails.
step() { # name, then the command
  local name=$1 began=$SECONDS
  shift
  if ! (cd "$work/source" && "$@") >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log"
    echo "release: $name failed (its log: $work/$name.log)"
    exit 1
  fi
  echo "== $name: $((SECONDS - began)) s"
}
# The builds side by side, each in its own folder, as many at once as the jobs that
# CMAKE_BUILD_PARALLEL_LEVEL allows (by default one a core), which they share; those with Zig once
# it is installed. cpack's archives record each file's owner: under fakeroot that is root (0/0),
# whoever packs them.
budget=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
step zig npm ci --prefix cmake/zig --prefer-offline --no-audit --no-fund --loglevel=error
builds=( # the longest first
  "tarball fakeroot cmake --workflow --preset tarball"
  "arm64 fakeroot cmake --workflow --preset arm64"
  "web cmake --workflow --preset web"
  "package fakeroot cmake --workflow --preset package"
  "windows fakeroot cmake --workflow --preset windows"
  "rpm cmake --workflow --preset rpm"
)
at_once=$((budget < ${#builds[@]} ? budget : ${#builds[@]}))
export CMAKE_BUILD_PARALLEL_LEVEL=$((budget / at_once))
for entry in "${builds[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  # shellcheck disable=SC2086 # each entry is its step's name and words
  (step $entry || touch "$work/failed") &
done
wait
# The site's page and ZIP come from its build.
[ -e "$work/failed" ] || { step single-file cmake --build --preset web-single-file && step site fakeroot cpack --preset site; }
[ ! -e "$work/failed" ] || exit 1

built=$work/source
# A release's version where NEWS.md dates this commit's, else a snapshot's (CMakeLists.txt).
version=$(sed -n 's/^LASTCOIN_VERSION:INTERNAL=//p' "$built/build-pkg/CMakeCache.txt")
name=lastcoin-$version
archive --prefix="$name/" | gzip -9n >"dist/$name.tar.gz"
cp "$built"/build-pkg/*.deb "$built"/build-tarball/*.tar.gz "$built"/build-arm64/*.deb \
  "$built"/build-arm64/*.tar.gz "$built"/build-rpm/*.rpm "$built"/build-win/*.zip "$built"/build-web/*.zip dist/
cp "$built/build-web/lastcoin.html" "dist/$name.html"
python3 scripts/sort-archives.py dist/*.zip dist/*-Linux-*.tar.gz
python3 scripts/deb-installed-size.py dist/*.deb

# What made the release, so that anyone can remake it with the same tools and compare: the
# Debian packages of every program and library that shapes a release file (check-release.sh holds
# this list to what the builds ran), Node.js's among them, and the npm packages.
tools=(cmake make g++-12 gcc-12 libc6-dev libstdc++-12-dev binutils binutils-x86-64-linux-gnu dpkg-dev fakeroot
  rpm g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  emscripten clang-14 lld-14 llvm-14 llvm binaryen gzip groff-base git libarchive13 zlib1g nodejs)
# A package that diverts a file of theirs (binutils-multiarch their objdump) holds the file that ran.
while read -r diverted diverter; do
  owners=$(dpkg -S "$diverted" 2>/dev/null | grep -v '^diversion by ' | cut -d: -f1 | tr -d ,) || true
  for owner in $owners; do
    if [[ " ${tools[*]} " == *" $owner "* && " ${tools[*]} " != *" $diverter "* ]]; then tools+=("$diverter"); fi
  done
done < <(dpkg-divert --list | sed -n 's/^diversion of \(.*\) to .* by \(.*\)$/\1 \2/p' | sort -u)
{
  echo "lastcoin $version"
  echo "commit: $(git rev-parse HEAD)"
  committed=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)
  echo "date: $committed (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, the commit's)"
  echo "Debian packages:"
  echo "on: $(sed -n 's/^PRETTY_NAME="\(.*\)"$/\1/p' /etc/os-release), $(dpkg --print-architecture)"
  dpkg-query -W -f='  ${Package} ${Version}\n' "${tools[@]}"
  python3 -c 'import sys; print(f"Python {sys.version.split()[0]} ({sys.executable})")'
  echo "Node.js $(node --version), npm $(npm --version); npm packages, as the lockfiles pin them" \
    "(Zig's builds the tarballs and arm64):"
  python3 -c 'import json, sys
for lockfile in sys.argv[1:]:
    for path, entry in sorted(json.load(open(lockfile))["packages"].items()):
        if path and not entry.get("dev"):
            print("  " + path.removeprefix("node_modules/"), entry["version"], entry.get("integrity", ""))' \
    web/package-lock.json cmake/zig/package-lock.json
} >"dist/$name-buildinfo.txt"

(cd dist && sha256sum -- * >SHA256SUMS)
echo "Release $version in dist/:"
cat dist/SHA256SUMS
