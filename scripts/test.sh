#!/usr/bin/env bash
# Sets up, builds and runs every test: the layering check, the full build
# with ctest, the pure libraries again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzzer for a bounded time on a seed corpus made by the tests' writers.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/bootstrap.sh
jobs=$(nproc)

echo "== layers"
bash scripts/check-layers.sh

echo "== build and test"
QM_BUILD_DIR=build bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

echo "== pure libraries under ASan and UBSan"
QM_BUILD_DIR=build-asan bash scripts/build.sh -DQM_PURE_ONLY=ON -DQM_SANITIZE=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")

echo "== fuzzers"
QM_BUILD_DIR=build-fuzz bash scripts/build.sh -DQM_PURE_ONLY=ON -DQM_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
bash fuzz/run.sh build-fuzz "${QM_FUZZ_SECONDS:-60}"
echo "== all tests passed"
