#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes every release file of the last commit into dist/, with their SHA256SUMS: the source, the
# Debian package, the RPM, the Linux tarball, the Windows ZIP, the site as a ZIP and the
# single-file page. It builds each afresh through its preset, and fixes what the files could
# take from the machine (times, file modes, time zone, locale), so that any clone gives the
# same bytes. Usage: scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022
export TZ=UTC LC_ALL=C
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
logs=build-release
rm -rf dist "$logs" build-pkg build-rpm build-win build-web
mkdir -p dist "$logs"

# Runs a step with its output in its log, which is shown when it fails.
step() { # name, then the command
  local name=$1
  shift
  echo "== $name"
  if ! "$@" >"$logs/$name.log" 2>&1; then
    tail -n 60 "$logs/$name.log"
    echo "release: $name failed (its log: $logs/$name.log)"
    exit 1
  fi
}
step package cmake --workflow --preset package
step rpm cmake --workflow --preset rpm
step windows cmake --workflow --preset windows
step web cmake --workflow --preset web
step single-file cmake --build --preset web-single-file

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-pkg/CMakeCache.txt)
name=lastcoin-$version
git archive --format=tar --prefix="$name/" HEAD | gzip -9n >"dist/$name.tar.gz"
cp build-pkg/*.deb build-pkg/*.tar.gz build-rpm/*.rpm build-win/*.zip dist/
cp build-web/lastcoin.html "dist/$name.html"

# The site under one folder, its files in a fixed order with fixed modes and times.
site=$logs/$name-site
cp -R build-web/site "$site"
chmod -R u=rwX,go=rX "$site"
(
  cd "$logs"
  find "$name-site" -type f | sort >site-files
  cmake -E tar cf "../dist/$name-site.zip" --format=zip --files-from=site-files \
    "--mtime=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S') UTC"
)

(cd dist && sha256sum -- * >SHA256SUMS)
echo "Release $version in dist/:"
cat dist/SHA256SUMS
