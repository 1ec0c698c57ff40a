#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The programs' command lines from a terminal: --help and --version answer
# without a display, a bad value ends a program with 2 and a message on
# standard error before any window (and without a display).
# Arguments: the game, the start-up program, the project's version.
set -uo pipefail
game=$1 launcher=$2 version=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_CACHE_HOME=$work/home/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
touch "$work/photo.jpg"

failures=0
# check PROGRAM STATUS STREAM TEXT -- ARGUMENTS...: run without any display;
# STREAM (out or err) holds TEXT, the other stream is empty.
check() {
  local program=$1 status=$2 stream=$3 text=$4
  shift 5
  local got=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" "$@" \
    >"$work/out" 2>"$work/err") || got=$?
  local other=err
  [ "$stream" = err ] && other=out
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" "$work/$stream" || [ -s "$work/$other" ]; then
    echo "FAIL: $(basename "$program") $*: status $got (want $status), want \"$text\" on std$stream" >&2
    echo "  stdout: $(cat "$work/out")" >&2
    echo "  stderr: $(cat "$work/err")" >&2
    failures=$((failures + 1))
  fi
}

for program in "$game" "$launcher"; do
  check "$program" 0 out "Usage: " -- --help
  check "$program" 0 out "--pieces <N>" -- -h
  check "$program" 0 out "--back <FILE>" -- /Debug --help
  check "$program" 0 out " $version" -- --version
  check "$program" 2 err "--pieces takes a number from 12 to 1999, not '11'" -- --pieces 11 photo.jpg
  check "$program" 2 err "not 'lots'" -- photo.jpg --pieces lots
  check "$program" 2 err "--size takes standard, large or huge, not 'giant'" -- --size giant photo.jpg
  check "$program" 2 err "--back: there is no file 'gone.jpg'" -- --back gone.jpg photo.jpg
  check "$program" 2 err "name the photo for the front" -- --pieces 50
  check "$program" 2 err "name the photo for the front" -- --pieces 50 gone.jpg
  check "$program" 2 err "the second photo is the back already" -- --back photo.jpg photo.jpg photo.jpg
  check "$program" 2 err "Missing value after '--size'" -- photo.jpg --size
done
# An option neither program knows is told apart from the toolkit's own once
# the toolkit has read the command line: that needs a display.
for program in "$game" "$launcher"; do
  got=0
  (cd "$work" && QT_QPA_PLATFORM=offscreen timeout 20 "$program" --frobnicate >"$work/out" 2>"$work/err") || got=$?
  if [ "$got" -ne 2 ] || ! grep -qF "Unknown option 'frobnicate'" "$work/err"; then
    echo "FAIL: $(basename "$program") --frobnicate: status $got, stderr: $(cat "$work/err")" >&2
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ]
