#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the fuzz targets for a short time.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh

install_packages $TARVOLIN_BUILD_PACKAGES $TARVOLIN_RUN_PACKAGES $TARVOLIN_TEST_PACKAGES
ensure_locale

jobs=$(nproc)
status=0

echo "=== normal build ==="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure || status=1

echo "=== sanitizer build (address, undefined) ==="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLIN_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan -j"$jobs" --output-on-failure || status=1

echo "=== fuzz targets (libFuzzer, ${TARVOLIN_FUZZ_SECONDS:-15} s each) ==="
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLIN_FUZZ=ON \
  -DTARVOLIN_FUZZ_SECONDS="${TARVOLIN_FUZZ_SECONDS:-15}"
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz -j"$jobs" --output-on-failure || status=1

exit $status
