#!/usr/bin/env bash
# Sets up, builds and runs every test: the full build with the end-to-end
# tests of the shipped programs, the full build again under
# AddressSanitizer and UndefinedBehaviorSanitizer with every test (the
# game, the launcher and the tools that tests start run checked too), and
# each fuzzer for a bounded time on a seed corpus made by the tests'
# writers. The whole suite runs once, in the checked build: two full runs
# and two full builds do not fit the time CI has.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/bootstrap.sh
jobs=$(nproc)

echo "== layers"
bash scripts/check-layers.sh

echo "== build, and the shipped programs end to end"
QM_BUILD_DIR=build bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" -R "LauncherEndToEnd|LauncherWithRealGame")

echo "== everything under ASan and UBSan, every test"
QM_BUILD_DIR=build-asan-full bash scripts/build.sh -DQM_SANITIZE=ON
reports=build-asan-full/sanitizer-reports
rm -rf "$reports"
(
  source scripts/sanitizer-env.sh "$reports"
  cd build-asan-full && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
) || status=$?
# A program that a test started may have failed a check without the test
# noticing: every report counts.
if [ -n "$(ls -A "$reports" 2>/dev/null)" ]; then
  for report in "$reports"/*; do
    echo "-- $report"
    cat "$report"
  done
  echo "sanitizer reports in $reports"
  exit 1
fi
[ "${status:-0}" -eq 0 ] || exit "$status"

echo "== fuzzers"
QM_BUILD_DIR=build-fuzz bash scripts/build.sh -DQM_PURE_ONLY=ON -DQM_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
bash fuzz/run.sh build-fuzz "${QM_FUZZ_SECONDS:-60}"
echo "== all tests passed"
