#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the recipes of packaging/ as a distribution's packager does, from the release's source
# tarball, without a network: the Debian source and binary packages with debhelper (then lintian
# --pedantic on both: no error and no warning), and the RPM with rpmbuild (then rpmlint: no error
# but the missing signature). A snapshot's tarball gets a changelog entry and a Version of its own,
# as a packager gives it.
# Usage: scripts/build-recipes.sh WORK_DIR SOURCE_TARBALL
set -euo pipefail
work=$1
tarball=$(realpath "$2")
name=$(basename "$tarball" .tar.gz)
version=${name#lastcoin-}
rm -rf "$work"
mkdir -p "$work/deb" "$work/rpm/SOURCES"
offline=(unshare -n)
[ "$(id -u)" -eq 0 ] || offline=(unshare -n --map-root-user)

echo "== Debian: lastcoin $version"
cp "$tarball" "$work/deb/lastcoin_$version.orig.tar.gz"
tar -xzf "$tarball" -C "$work/deb"
source=$work/deb/$name
cp -r "$source/packaging/debian" "$source/debian"
if ! head -n 1 "$source/debian/changelog" | grep -qF "($version-1)"; then
  { printf 'lastcoin (%s-1) unstable; urgency=medium\n\n  * Snapshot of the source tarball.\n\n' "$version"
    # Dated by the snapshot's commit, which the tarball names.
    printf ' -- lastcoin developers <lastcoin@example.org>  %s\n\n' \
      "$(date -R -u -d "$(cut -d' ' -f1 "$source/cmake/commit.txt")")"
    cat "$source/debian/changelog"; } >"$source/debian/changelog.new"
  mv "$source/debian/changelog.new" "$source/debian/changelog"
fi
(cd "$source" && "${offline[@]}" dpkg-buildpackage -us -uc) >"$work/deb/build.log" 2>&1 ||
  { tail -n 60 "$work/deb/build.log"; exit 1; }
tags=$(lintian --pedantic "$work/deb"/lastcoin_*.changes 2>/dev/null || true)
echo "lintian --pedantic: ${tags:-no tags}"
if grep -E '^[EW]: ' <<<"$tags"; then exit 1; fi

echo "== RPM: lastcoin $version"
cp "$tarball" "$work/rpm/SOURCES/"
recipe=$work/rpm/lastcoin.recipe
cp "$source/packaging/rpm/lastcoin.recipe" "$recipe"
if ! grep -q "^Version: *$version\$" "$recipe"; then
  day=$(date -u -d "$(cut -d' ' -f1 "$source/cmake/commit.txt")" '+%a %b %d %Y')
  sed -i "s/^Version: .*/Version:        $version/" "$recipe"
  sed -i "/^%changelog\$/a * $day lastcoin developers <lastcoin@example.org> - $version-1\\n- Snapshot of the source tarball.\\n" \
    "$recipe"
fi
# Debian's rpm knows none of the build's packages: --nodeps, as BuildRequires name Fedora's.
"${offline[@]}" rpmbuild -bb --nodeps --define "_topdir $work/rpm" \
  --define "packager lastcoin developers <lastcoin@example.org>" "$recipe" \
  >"$work/rpm/build.log" 2>&1 || { tail -n 60 "$work/rpm/build.log"; exit 1; }
rpm=$(find "$work/rpm/RPMS" -name 'lastcoin-*.rpm')
lint=$(rpmlint "$rpm" 2>&1 || true)
grep -E '^lastcoin|checked' <<<"$lint"
# What no recipe can change, as the RPM recipe says.
expected=': (E: no-signature|W: (no-url-tag|unstripped-binary-or-object|manpage-not-compressed bz2|no-manual-page-for-binary|invalid-license MIT))'
if grep -E '^lastcoin[^ ]*: [EW]: ' <<<"$lint" | grep -Ev "$expected"; then exit 1; fi
# Under %license's folder (Fedora's rpm names it by the package, Debian's by the package's version).
has_license=$(rpm -qlp "$rpm" | grep -cE '^/usr/share/licenses/lastcoin[^/]*/LICENSE$' || true)
[ "$has_license" -eq 1 ] || { echo "the RPM has no LICENSE under /usr/share/licenses"; exit 1; }
echo "recipes: the Debian packages and the RPM built from $(basename "$tarball"), lintian and rpmlint clean"
