#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds lastcoin through its presets and runs every test and check, independent stages side
# by side; exits non-zero when any stage fails, after showing that stage's log.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian packages the checks need, installed only when missing.
packages=(cmake ninja-build g++ clang lld libclang-rt-14-dev clang-tidy clang-format cppcheck shellcheck
  libgtest-dev libgmock-dev libbenchmark-dev groff-base gzip dpkg-dev file g++-mingw-w64-x86-64-posix wine64
  lintian devscripts rpm rpmlint binutils unzip emscripten nodejs python3 git chromium firefox-esr webkit2gtk-driver xvfb xauth)
missing=()
for p in "${packages[@]}"; do
  [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == *'ok installed'* ]] || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Builds and tests run as the presets say; these only spread them over the machine's cores.
jobs=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs
logs=build-ci/logs
rm -rf build-ci
mkdir -p "$logs"
started=$SECONDS

declare -A pids
# Runs a stage in the background, its output in its log.
stage() { # name, then the command
  local name=$1
  shift
  ( begin=$SECONDS; "$@"; echo "-- $name took $((SECONDS - begin)) s" ) >"$logs/$name.log" 2>&1 &
  pids[$name]=$!
}
failed=()
# Waits for a stage; on failure shows the end of its log. Returns the stage's status.
finish() { # name
  local name=$1
  if wait "${pids[$name]}"; then
    echo "ok   $name: $(tail -n 1 "$logs/$name.log" | sed 's/^-- //') (at $((SECONDS - started)) s)"
  else
    echo "FAIL $name (log $logs/$name.log):"
    tail -n 150 "$logs/$name.log"
    failed+=("$name")
    return 1
  fi
}

fuzz() {
  cmake --workflow --preset fuzz
  local target=build-fuzz/fuzz/lastcoin_fuzz
  mkdir -p build-fuzz/corpus build-fuzz/findings
  # Every earlier finding runs first; a new one is saved under findings/ and fails the run.
  "$target" -runs=0 fuzz/regressions/*
  local log=build-fuzz/fuzz.log
  if ! "$target" -max_total_time="${LASTCOIN_FUZZ_SECONDS:-60}" -dict=fuzz/session.dict \
    -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 build-fuzz/corpus fuzz/corpus >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "The fuzzer found a fault; its input is in build-fuzz/findings/ (add it to fuzz/regressions/)."
    return 1
  fi
  grep -E '^#[0-9]+\s+DONE|^stat::' "$log"
}

clang_checks() {
  cmake --workflow --preset ci-clang
  # One clang-tidy a file, all at once.
  printf '%s\n' src/game/*.cpp src/shell/*.cpp tests/*.cpp |
    xargs -P "$jobs" -n 1 clang-tidy -p build-ci/clang --quiet 2>&1 | { grep -v 'warnings generated' || true; }
}

lint() {
  cppcheck --enable=warning,style,performance,portability --std=c++17 --error-exitcode=1 --inline-suppr \
    --suppress=missingIncludeSystem --quiet -I src src fuzz
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
  git ls-files '*.sh' .ci/run | xargs shellcheck
}

# Every configure preset builds with Ninja as well as with the default generator.
ninja_builds() {
  local preset
  for preset in $(cmake --list-presets | sed -n 's/^  "\([^"]*\)".*/\1/p'); do
    echo "== $preset"
    cmake --preset "$preset" -G Ninja -B "build-ci/ninja/$preset" >/dev/null
    cmake --build "build-ci/ninja/$preset"
  done
}

web() {
  cmake --workflow --preset web
  cmake --build --preset web-single-file
  npm ci --prefix web --no-audit --no-fund --loglevel=error
}

# The native build runs the dialogue against the Windows build under Wine too, so it waits for it.
# The packages are checked with the release, which builds them.
native() {
  cmake --workflow --preset windows
  cmake --workflow --preset ci-gcc
  echo "== install"
  cmake --install build-ci/gcc --prefix build-ci/prefix >/dev/null
  for file in bin/lastcoin share/man/man6/lastcoin.6.gz share/doc/lastcoin/{README.md,LICENSE,NEWS.md}; do
    test -f "build-ci/prefix/$file"
  done
  # Debian's own notices are in its package only.
  test ! -e build-ci/prefix/share/doc/lastcoin/copyright
  test ! -e build-ci/prefix/share/doc/lastcoin/changelog.gz
}

# Chromium (as a desktop and as phones), Firefox, and WebKit, which needs a display.
browsers() {
  LASTCOIN_SITE="$PWD/build-web/site" LASTCOIN_SINGLE_FILE="$PWD/build-web/lastcoin.html" \
    LASTCOIN_NATIVE="$PWD/build-ci/gcc/lastcoin" LASTCOIN_TRANSCRIPT="$PWD/build-ci/gcc/tests/lastcoin_transcript" \
    xvfb-run -a node --test --test-reporter=dot web/test/*.test.mjs
}

# Lighthouse's scores, median of three, on a phone and on a desktop, with floors a busy machine holds.
lighthouse() {
  node web/test/lighthouse.mjs build-web/site 3 --check
}

# A configure without GoogleTest leaves the tests out and still builds the game.
without_gtest() {
  cmake -S . -B build-ci/no-gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON | tee build-ci/no-gtest.log
  grep -q 'GoogleTest not found: the tests are left out' build-ci/no-gtest.log
  cmake --build build-ci/no-gtest
  test -x build-ci/no-gtest/lastcoin
  test ! -e build-ci/no-gtest/tests
}

stage native native
stage web web
stage clang clang_checks
stage sanitize cmake --workflow --preset sanitize
stage fuzz fuzz
stage lint lint
stage ninja ninja_builds
stage without-gtest without_gtest
stage release bash scripts/check-release.sh "$PWD/build-ci/release"
stage readme python3 scripts/run-readme.py "$PWD/build-ci/readme"
for name in lint without-gtest clang sanitize; do finish "$name" || true; done
# The site is played against the native program's transcripts.
late=()
if finish web; then
  stage lighthouse lighthouse
  late+=(lighthouse)
  if finish native; then
    stage browsers browsers
    finish browsers || true
  fi
else
  finish native || true
fi
for name in "${late[@]}" fuzz ninja release readme; do finish "$name" || true; done
wait

if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]}"
  exit 1
fi
echo "Every stage passed in $((SECONDS - started)) s."
