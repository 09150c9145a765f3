#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds lastcoin and runs every test and check; exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian packages the checks need, installed only when missing.
packages=(cmake ninja-build g++ clang libclang-rt-14-dev clang-tidy cppcheck libgtest-dev libgmock-dev
  libbenchmark-dev groff-base gzip dpkg-dev file g++-mingw-w64-x86-64-posix wine64 lintian devscripts binutils unzip
  emscripten nodejs python3 chromium firefox-esr)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

jobs=$(nproc)

build_and_test() { # dir, then cmake options
  local dir=$1; shift
  echo "== $dir"
  cmake -S . -B "$dir" -G Ninja -DLASTCOIN_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

echo "== build-test/windows"
cmake -S . -B build-test/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=OFF \
  -DLASTCOIN_WERROR=ON >/dev/null
cmake --build build-test/windows -j "$jobs"
(cd build-test/windows && cpack >/dev/null)

# The native build also runs the dialogue against the Windows build under Wine, and builds the benchmarks.
build_and_test build-test/gcc -DCMAKE_CXX_COMPILER=g++ -DLASTCOIN_BENCH=ON \
  -DLASTCOIN_WINDOWS_EXE="$PWD/build-test/windows/lastcoin.exe"

echo "== install and packages"
rm -rf build-test/prefix
cmake --install build-test/gcc --prefix build-test/prefix >/dev/null
test -x build-test/prefix/bin/lastcoin && test -f build-test/prefix/share/man/man6/lastcoin.6.gz
(cd build-test/gcc && cpack -G "DEB;TGZ" >/dev/null)
dpkg-deb --contents build-test/gcc/lastcoin_*.deb | grep -q 'usr/share/man/man6/lastcoin.6.gz'
dpkg-deb --field build-test/gcc/lastcoin_*.deb Package Version Section Depends
test -f build-test/prefix/share/doc/lastcoin/LICENSE && test -f build-test/prefix/share/doc/lastcoin/changelog.gz
tar -tzf build-test/gcc/lastcoin-*-Linux.tar.gz | grep -q '/share/doc/lastcoin/LICENSE$'
unzip -l build-test/windows/lastcoin-*-windows-x86_64.zip | grep -q 'LICENSE.txt'
echo "== reproducible, lintian-clean and hardened packages"
bash scripts/check-packages.sh "$PWD/build-test/packages" "$PWD/build-test/windows/lastcoin.exe"
echo "== the site, played in Chromium and Firefox"
# Debian's emcc finds its acorn module through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-test/web -G Ninja -DBUILD_TESTING=OFF -DLASTCOIN_WERROR=ON >/dev/null
cmake --build build-test/web -j "$jobs"
cmake --build build-test/web --target single-file
npm ci --prefix web --no-audit --no-fund --loglevel=error
LASTCOIN_SITE="$PWD/build-test/web/site" LASTCOIN_SINGLE_FILE="$PWD/build-test/web/lastcoin.html" \
  LASTCOIN_NATIVE="$PWD/build-test/gcc/lastcoin" \
  node --test --test-reporter=dot web/test/site.test.mjs

build_and_test build-test/clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build_and_test build-test/sanitize -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLASTCOIN_HARDEN=OFF "-DCMAKE_CXX_FLAGS=$sanitize"

echo "== static analysis"
clang-tidy -p build-test/clang --quiet src/game/*.cpp src/shell/*.cpp tests/*.cpp 2>&1 | { grep -v 'warnings generated' || true; }
cppcheck --enable=warning,style,performance,portability --std=c++17 --error-exitcode=1 --inline-suppr \
  --suppress=missingIncludeSystem --quiet -I src src fuzz

echo "== fuzzing for ${LASTCOIN_FUZZ_SECONDS:=60} s"
cmake -S . -B build-test/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF -DLASTCOIN_FUZZ=ON \
  -DLASTCOIN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLASTCOIN_HARDEN=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" >/dev/null
cmake --build build-test/fuzz -j "$jobs"
mkdir -p build-test/fuzz/corpus build-test/fuzz/findings
# Every earlier finding runs first; a new one is saved under findings/ and fails the run.
build-test/fuzz/fuzz/lastcoin_fuzz -runs=0 fuzz/regressions/*
log=build-test/fuzz/fuzz.log
if ! build-test/fuzz/fuzz/lastcoin_fuzz -max_total_time="$LASTCOIN_FUZZ_SECONDS" -dict=fuzz/session.dict \
  -artifact_prefix=build-test/fuzz/findings/ -print_final_stats=1 build-test/fuzz/corpus fuzz/corpus >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "The fuzzer found a fault; its input is in build-test/fuzz/findings/ (add it to fuzz/regressions/)."
  exit 1
fi
grep -E '^#[0-9]+\s+DONE|^stat::' "$log"
