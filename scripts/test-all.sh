#!/usr/bin/env bash
# Builds lastcoin and runs every test and check; exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian packages the checks need, installed only when missing.
packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

jobs=$(nproc)

build_and_test() { # dir, then cmake options
  local dir=$1; shift
  echo "== $dir"
  cmake -S . -B "$dir" -G Ninja -DLASTCOIN_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

build_and_test build-test/gcc -DCMAKE_CXX_COMPILER=g++
