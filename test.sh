#!/usr/bin/env bash
# Builds everything and runs every test: the unit and end-to-end tests, the
# network library's thread tests under ThreadSanitizer, and each fuzz target
# for a bounded time (FUZZ_SECONDS, 30 by default).
set -euo pipefail
cd "$(dirname "$0")"
. tools/ensure_packages.sh
ensure_packages

jobs=$(nproc 2>/dev/null || echo 2)

echo "== build and unit tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

if [ -f tests/net/CMakeLists.txt ]; then
    echo "== network library under ThreadSanitizer"
    cmake -S . -B build-tsan -DPLM_NET_ONLY=ON -DPLM_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-tsan -j"$jobs"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir build-tsan --output-on-failure -L threads --no-tests=error
fi

if [ -f tests/fuzz/CMakeLists.txt ]; then
    echo "== fuzz targets, ${FUZZ_SECONDS:-30} s each"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DPLM_NET_ONLY=ON -DPLM_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz -j"$jobs"
    FUZZ_SECONDS="${FUZZ_SECONDS:-30}" tests/fuzz/run_all.sh build-fuzz
fi

echo "== all tests passed"
