#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time on its seed corpus and
# prints how many inputs each one executed. Usage: run.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=${2:-60}
total=0
for fuzzer in "$build"/fuzz/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" _fuzzer)
  corpus="$build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  [ -x "$build/fuzz/${name}_seeds" ] && "$build/fuzz/${name}_seeds" "$corpus"
  log="$build/fuzz/$name.log"
  echo "fuzzing $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
       -artifact_prefix="$build/fuzz/$name-" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzzer $name failed"
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  echo "$name: $runs executions, no crash"
  total=$((total + runs))
done
echo "fuzzers: $total executions in total"
