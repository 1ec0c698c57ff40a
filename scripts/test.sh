#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test:
#   1. the quick checks: formatting and layering (scripts/lint.sh);
#   2. every target built with AddressSanitizer and UndefinedBehaviorSanitizer,
#      warnings as errors, and the whole test suite run there (the game, the
#      launcher and the tools that tests start run checked too);
#   3. clang-tidy over the product's sources;
#   4. each fuzzer for a bounded time on a seed corpus made by the tests'
#      writers.
# The suite runs once, in the checked build: a second full build and run
# would not fit the time CI has. scripts/build.sh makes the plain build that
# the programs are played from.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/bootstrap.sh
jobs=$(nproc)

echo "== formatting and layers"
QM_LINT_SKIP_TIDY=1 bash scripts/lint.sh

echo "== everything under ASan and UBSan, every test"
QM_BUILD_DIR=build-asan bash scripts/build.sh -DQM_SANITIZE=ON -DQM_WERROR=ON
reports=build-asan/sanitizer-reports
rm -rf "$reports"
(
  source scripts/sanitizer-env.sh "$reports"
  cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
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

echo "== clang-tidy"
bash scripts/lint.sh build-asan

echo "== fuzzers"
QM_BUILD_DIR=build-fuzz bash scripts/build.sh -DQM_PURE_ONLY=ON -DQM_FUZZ=ON -DQM_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
bash fuzz/run.sh build-fuzz "${QM_FUZZ_SECONDS:-30}"
echo "== all tests passed"
