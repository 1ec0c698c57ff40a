#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lint: the formatting (.clang-format), the layering (scripts/check-layers.sh)
# and clang-tidy (.clang-tidy) over the product's sources. clang-tidy reads
# the compile commands of a configured build: the first argument, build/ by
# default. QM_LINT_SKIP_TIDY=1 runs only the two quick checks.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
build=${1:-build}

echo "== format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== layers"
bash scripts/check-layers.sh

[ "${QM_LINT_SKIP_TIDY:-0}" = 1 ] && exit 0
echo "== clang-tidy"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no $build/compile_commands.json; configure a build first (scripts/build.sh)" >&2
  exit 1
fi
# The product's own sources; tests (also a tool's own *Test.cpp beside it),
# benchmarks and fuzzers are held to the compiler's warnings only.
mapfile -t sources < <(git ls-files '*.cpp' | grep -E '^(platform|render|diecut|album|puzzle|picwin|module|game|launcher|tools)/' |
  grep -vE 'Test\.cpp$')
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${sources[@]/#/$top/}" >"$build/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u >&2
  echo "lint: clang-tidy found the faults above (whole output in $build/clang-tidy.log)" >&2
  exit 1
}
echo "lint: clean"
