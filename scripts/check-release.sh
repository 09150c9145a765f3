#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the release twice, from two clones of the last commit that differ in path, umask, time
# zone, locale, user (the second as uid 65534) and git settings, the second without a network, and checks
# that both give the same bytes; given the clone of a release already made from the last commit,
# it makes only the second. Then checks its files as their users would: the Debian package
# with lintian and hardening-check, the RPM with rpmlint and by playing it installed, the
# program's tests against the game of each, the Windows program's protections and notices, the
# site's ZIP, and the source, built with the plain commands and tested without a network and
# without a pseudo-terminal, as a packager's sandbox runs it.
# Usage: scripts/check-release.sh WORK_DIR [FIRST_CLONE]
set -euo pipefail
cd "$(dirname "$0")/.."
work=$1
first=${2:-$work/first}
rm -rf "$work"
mkdir -p "$work"

release() { # clone dir, umask, time zone, locale, then what the release runs under
  local dir=$1 mask=$2 zone=$3 locale=$4
  shift 4
  (
    umask "$mask"
    export TZ=$zone LC_ALL=$locale
    git clone -q . "$dir"
    cd "$dir"
    "$@" bash scripts/release.sh >/dev/null
  )
}
# The first fills npm's cache, from which the second builds the site offline.
[ $# -gt 1 ] || release "$first" 022 UTC C.UTF-8 env
# The second's user has git settings that would change the source as git gives it: modes, line ends.
# It is made on a tmpfs of its own, whose folders have other sizes than ext4's, and only its dist is
# kept; a user without the right to mount one gets it in a user namespace.
printf '[tar]\n\tumask = 0022\n[core]\n\tautocrlf = input\n' >"$work/gitconfig"
mkdir -p "$work/second" "$work/second-dist"
as_root=()
[ "$(id -u)" = 0 ] || as_root=(--user --map-root-user)
export -f release
# shellcheck disable=SC2016 # the inner shell expands them
GIT_CONFIG_GLOBAL=$work/gitconfig unshare --mount "${as_root[@]}" bash -euo pipefail -c '
  mount -t tmpfs lastcoin-release "$1/second"
  release "$1/second/deeper" 002 Pacific/Kiritimati POSIX unshare -n --user --map-user=65534 --map-group=65534
  cp "$1"/second/deeper/dist/* "$1/second-dist"' - "$work"
kinds="$(stat -f -c %T "$first") and tmpfs"
[ "$kinds" != "tmpfs and tmpfs" ] || kinds="tmpfs both: the first's clone is on one too, so the kinds were not compared"
dist=$first/dist
if ! cmp "$dist/SHA256SUMS" "$work/second-dist/SHA256SUMS"; then
  diff "$dist/SHA256SUMS" "$work/second-dist/SHA256SUMS"
  echo "The two releases differ"
  exit 1
fi
(cd "$dist" && sha256sum -c --quiet SHA256SUMS)
cat "$dist/SHA256SUMS"
echo "release: $(wc -l <"$dist/SHA256SUMS") files, the same from both clones (on $kinds)"

# cpack's archives list their entries in name order: in the order a file system lists a folder,
# they would differ from one file system to the next.
for archive in "$dist"/*.zip "$dist"/*-Linux-*.tar.gz; do
  case $archive in
    *.zip) entries=$(unzip -Z1 "$archive") ;;
    *) entries=$(tar -tzf "$archive" | sed 's|/$||') ;;
  esac
  LC_ALL=C sort -c <<<"$entries" || { echo "$(basename "$archive") is not in name order"; exit 1; }
done

# Each listing is taken whole before it is searched: grep -q leaving early would break the pipe.
has() { # listing, then the patterns it must match
  local listing=$1
  shift
  for pattern in "$@"; do
    grep -qE "$pattern" <<<"$listing" || { echo "missing: $pattern"; exit 1; }
  done
}
# Named as a release only from the commit that NEWS.md dates as one; any other as a snapshot of it,
# by the commit's date and hash, every file alike.
newest=$(grep -m 1 '^## ' NEWS.md)
version=$(sed -n 's/^project(lastcoin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
if [ "$newest" = "## Unreleased" ]; then
  version=$version+git$(git log -1 --no-show-signature --format=%cd --date=format:%Y%m%d).$(git rev-parse HEAD | cut -c1-7)
fi
named=${version//+/\\+} # as a pattern
for file in "$dist"/*; do
  case $(basename "$file") in
    SHA256SUMS) ;;
    *) has "$(basename "$file")" "^lastcoin[-_]${named}[-_.]" ;;
  esac
done
echo "named: lastcoin $version"

for deb in "$dist"/lastcoin_*_{amd64,arm64}.deb; do
  has "$(dpkg-deb --contents "$deb")" ' \./usr/games/lastcoin$' 'usr/share/man/man6/lastcoin\.6\.gz$' \
    'usr/share/doc/lastcoin/copyright$' 'usr/share/doc/lastcoin/changelog\.gz$'
  dpkg-deb --field "$deb" Package Version Architecture Section Depends
done
has "$(dpkg-deb --contents "$dist"/lastcoin_*_arm64.deb)" 'usr/share/doc/lastcoin/NOTICES$'
# Each package's Installed-Size is what dpkg-gencontrol counts for its files, from a source of the
# least it reads.
mkdir -p "$work/gencontrol/debian"
printf 'Source: lastcoin\nMaintainer: x <x@example.org>\n\nPackage: lastcoin\nArchitecture: any\nDescription: x\n x\n' \
  >"$work/gencontrol/debian/control"
printf 'lastcoin (0) unstable; urgency=low\n\n  * x\n\n -- x <x@example.org>  Thu, 01 Jan 1970 00:00:00 +0000\n' \
  >"$work/gencontrol/debian/changelog"
for deb in "$dist"/lastcoin_*_{amd64,arm64}.deb; do
  rm -rf "$work/installed"
  dpkg-deb -x "$deb" "$work/installed"
  counted=$(cd "$work/gencontrol" && dpkg-gencontrol -plastcoin -P"$work/installed" -O 2>/dev/null |
    sed -n 's/^Installed-Size: //p')
  said=$(dpkg-deb --field "$deb" Installed-Size)
  [ "$said" = "$counted" ] || { echo "$(basename "$deb"): Installed-Size $said, dpkg-gencontrol counts $counted"; exit 1; }
done
echo "Installed-Size: as dpkg-gencontrol counts it, in both packages"
# The tarballs' games are linked statically, so that they run on any Linux of their processor,
# whatever its C library: each is played, the aarch64 one under qemu-user.
for arch in x86_64 aarch64; do
  tarball=$(echo "$dist"/lastcoin-*-Linux-$arch.tar.gz)
  has "$(tar -tzf "$tarball")" '/games/lastcoin$' '/share/doc/lastcoin/(LICENSE|README\.md|NEWS\.md|NOTICES)$'
  mkdir -p "$work/tarball-$arch"
  tar -xzf "$tarball" -C "$work/tarball-$arch" --strip-components=1
  game=$work/tarball-$arch/games/lastcoin
  has "$(file "$game")" 'static(-pie)? linked'
  runner=()
  [ "$arch" = x86_64 ] || runner=(qemu-aarch64-static)
  has "$(printf 'n 3 m 1 p 1 1 c q\n' | "${runner[@]}" "$game")" '^What a great player you are! You won\.$'
  echo "$(basename "$tarball"): linked statically, and played a game"
done
dpkg-deb -x "$dist"/lastcoin_*_arm64.deb "$work/deb-arm64"
has "$(printf 'n 3 m 1 p 1 1 c q\n' | qemu-aarch64-static "$work/deb-arm64/usr/games/lastcoin")" \
  '^What a great player you are! You won\.$'
echo "the arm64 package's game: played a game under qemu-aarch64-static"
has "$(unzip -l "$dist"/lastcoin-*-windows-x86_64.zip)" \
  '/lastcoin\.exe$' '/LICENSE\.txt$' '/README\.txt$' '/NOTICES\.txt$'
has "$(unzip -p "$dist"/lastcoin-*-windows-x86_64.zip '*/NOTICES.txt')" \
  '^Files: mingw-w64-libraries/winpthreads/' '^License: ZPL-2\.1'
# The single-file page carries every notice the site's NOTICES.txt does.
unzip -p "$dist"/lastcoin-*-site.zip '*/NOTICES.txt' >"$work/NOTICES.txt"
python3 -c 'import sys; sys.exit(open(sys.argv[1]).read() not in open(sys.argv[2]).read())' "$work/NOTICES.txt" \
  "$dist/lastcoin-$version.html" || { echo "the single-file page lacks the site's notices"; exit 1; }
buildinfo=$(cat "$dist"/lastcoin-*-buildinfo.txt)
has "$buildinfo" "^commit: $(git rev-parse HEAD)$" '^on: .+, [a-z0-9]+$' '^  xterm-pty '
# The build record names the package of every program and library the release ran: the builds'
# tools as their CMake caches found them, what Emscripten and cpack run, git, gzip and Node.js; and
# the Python that ran, wherever it came from.
# A file another package diverts (binutils-multiarch's objdump) is the diverting package's.
owner() { # file
  local path diverter
  path=$(realpath "$1")
  diverter=$(dpkg-divert --listpackage "$path")
  if [ -n "$diverter" ] && [ "$diverter" != LOCAL ]; then
    echo "$diverter:"
    return
  fi
  { dpkg -S "$path" 2>/dev/null || dpkg -S "/${path#/usr/}" 2>/dev/null || true; } | grep -v '^diversion by '
}
mapfile -t ran < <(sed -n 's/^[A-Za-z_]*:FILEPATH=\(\/usr\/.*\)$/\1/p' "$first"/build-release/source/build-*/CMakeCache.txt |
  sort -u)
ran+=("$(em-config LLVM_ROOT)/clang" "$(em-config LLVM_ROOT)/wasm-ld" "$(em-config BINARYEN_ROOT)/bin/wasm-opt")
ran+=("$(command -v git)" "$(command -v gzip)" "$(command -v node)")
mapfile -t -O ${#ran[@]} ran < <(ldd "$(command -v cpack)" | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p' | grep -E 'archive|libz\.')
for file in "${ran[@]}"; do
  [ -f "$file" ] || continue
  package=$(owner "$file" | head -n 1 | cut -d: -f1 | cut -d, -f1)
  [ -n "$package" ] || { echo "no Debian package holds $file"; exit 1; }
  has "$buildinfo" "^  ${package//+/\\+} "
done
has "$buildinfo" "^Python $(python3 -c 'import sys; print(sys.version.split()[0])') "
echo "the build record names the packages of the ${#ran[@]} programs and libraries the release ran, and its Python"
site=$(unzip -Z1 "$dist"/lastcoin-*-site.zip)
has "$site" "^lastcoin-$named-site/index\\.html\$" "^lastcoin-$named-site/lastcoin\\.wasm\$" \
  "^lastcoin-$named-site/sw\\.js\$"
if grep -Ev "^lastcoin-$named-site/" <<<"$site"; then
  echo "the site's ZIP has files outside its folder"
  exit 1
fi
source_tarball=$dist/lastcoin-$version.tar.gz
has "$(tar -tzf "$source_tarball")" "^lastcoin-$named/CMakeLists\\.txt\$"
# The source knows its commit: a snapshot's names itself as the release did.
has "$(tar -xzOf "$source_tarball" "lastcoin-$version/cmake/commit.txt")" '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[^ ]+ [0-9a-f]{40}$'

dpkg-deb --raw-extract "$dist"/lastcoin_*_amd64.deb "$work/deb"
if grep -rl --binary-files=text -e "$work" -e "$first" -e "$PWD" "$work/deb"; then
  echo "A build path is in the package"
  exit 1
fi
# lintian: any error or warning fails.
tags=$(lintian --pedantic "$dist"/lastcoin_*.deb 2>/dev/null || true) # both, amd64 and arm64
echo "lintian --pedantic: ${tags:-no tags}"
if grep -E '^[EW]: ' <<<"$tags"; then exit 1; fi

# Every protection: fortify may find nothing to protect in this program, and Debian 12's C
# start files carry no control-flow marks for the linker to keep, so for that one the
# binary's own code is checked for the landing pads -fcf-protection puts there.
binary=$work/deb/usr/games/lastcoin
report=$(hardening-check "$binary" || true)
echo "$report"
if grep -E ': no' <<<"$report" | grep -v -e 'Fortify Source functions: no, only unprotected functions found' \
  -e 'Control flow integrity: no'; then
  exit 1
fi
objdump -d "$binary" | grep -c endbr64 >/dev/null || { echo "no -fcf-protection landing pads"; exit 1; }

# rpmlint: no error but the missing signature, which is the publisher's to add.
rpm=$(echo "$dist"/lastcoin-*.rpm)
lint=$(rpmlint "$rpm" 2>&1 || true)
grep -E '^lastcoin|checked' <<<"$lint"
if grep -E '^lastcoin[^ ]*: E: ' <<<"$lint" | grep -v ': E: no-signature$'; then exit 1; fi
rpm --root "$work/rpm-root" --nodeps -i "$rpm" 2>/dev/null
played=$(printf 'n 3 m 1 p 1 1 c q\n' | "$work/rpm-root/usr/bin/lastcoin")
has "$played" '^What a great player you are! You won\.$'
has "$(find "$work/rpm-root/usr" -type f)" \
  '/usr/share/man/man6/lastcoin\.6\.gz$' '/usr/share/licenses/lastcoin/LICENSE$'
echo "rpm --root: installed, and played a game"
echo "== the program's tests against the game of the .deb, then of the RPM"
bash scripts/test-installed.sh "$binary"
bash scripts/test-installed.sh "$work/rpm-root/usr/bin/lastcoin"

# The ZIP's program is stripped, so the stack protector's function is looked for by its name in
# the release's build of it.
unzip -q "$dist"/lastcoin-*-windows-x86_64.zip -d "$work/windows"
exe=$(echo "$work"/windows/*/lastcoin.exe)
flags=$(x86_64-w64-mingw32-objdump -p "$exe")
has "$flags" DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA
x86_64-w64-mingw32-objdump -d "$first/build-release/source/build-win/lastcoin.exe" |
  grep -c __stack_chk_fail >/dev/null ||
  { echo "lastcoin.exe has no stack protector"; exit 1; }
echo "lastcoin.exe: DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA, stack protector"

# The source on its own, as a packager unpacks it: no .git, the plain commands, the tests in a
# sandbox without a network, then without a usable pseudo-terminal.
mkdir "$work/source"
tar -xzf "$source_tarball" -C "$work/source"
(
  cd "$work"/source/lastcoin-*
  cmake -S . -B build >/dev/null && cmake --build build >/dev/null
  echo "== the source's tests without a network"
  unshare -n ctest --test-dir build
  echo "== the source's tests without a pseudo-terminal"
  unshare -m sh -c 'mount --bind /dev/null /dev/ptmx && ctest --test-dir build'
)
