#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opening a photo from the desktop starts a puzzle of it. Under a private
# Xvfb, with a private home, data and configuration:
#   - the menu entry is installed in the private data home and made the
#     default for JPEG photos (mimeapps.list, as `xdg-mime default` writes it);
#   - `gio open photo.jpg` starts the command of the entry (quiltmark %F), the
#     start-up program starts the game, and the game's first puzzle is that
#     photo (QUILTMARK_REPORT_PHOTOS, QUILTMARK_REPORT_START);
#   - with the game running, `gio open` of a second photo hands it to that
#     game, which opens it, and the second start-up program ends by itself;
#   - `quiltmark --pieces N --size large photo` passes its options to the game.
# Arguments: the entry's file, the start-up program, the build's dist folder.
set -euo pipefail
entry=$(realpath "$1")
launcher=$(realpath "$2")
dist=$(realpath "$3")

for tool in gio Xvfb; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/bootstrap.sh)" >&2; exit 1; }
done
[ -f "$dist/Quiltmark.MCO" ] || { echo "FAIL: no $dist/Quiltmark.MCO (build the target data)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-open-with.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -f "$work/launcher.pids" ] && while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$work/launcher.pids"
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.err; do [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

# Waits up to $3 seconds for the text $2 in the file $1.
wait_for() {
  local file=$1 text=$2 seconds=$3
  for _ in $(seq 1 $((seconds * 4))); do
    grep -qF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.25
  done
  return 1
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_CACHE_HOME=$work/home/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$work/bin" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QUILTMARK_DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export GIO_USE_VFS=local

# The desktop's own display, on the first free number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 1 40); do [ -s "$work/display" ] && break; sleep 0.25; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb

# The installed command: the start-up program under its installed name
# (it reads the INI file beside its real file). The wrapper notes each
# start, so that the test can end the start-up programs it caused.
cat >"$work/bin/quiltmark" <<WRAPPER
#!/bin/sh
echo \$\$ >>"$work/launcher.pids"
exec "$launcher" "\$@"
WRAPPER
chmod +x "$work/bin/quiltmark"
export PATH=$work/bin:$PATH

app_id=$(basename "$entry" .desktop)
cp "$entry" "$XDG_DATA_HOME/applications/"
printf '[Default Applications]\nimage/jpeg=%s.desktop\n' "$app_id" >"$XDG_CONFIG_HOME/mimeapps.list"

# Two small photos.
photos=$work/photos
mkdir -p "$photos"
convert -size 800x600 gradient:tomato-royalblue "$photos/first photo.jpg"
convert -size 640x480 plasma:fractal -seed 7 "$photos/second.jpg" 2>/dev/null ||
  convert -size 640x480 gradient:gold-seagreen "$photos/second.jpg"

echo "== the desktop's default for JPEG"
default=$(gio mime image/jpeg 2>&1 | sed -n 's/^Default application for .*: //p')
[ "$default" = "$app_id.desktop" ] || fail "gio names '$default' as the default for image/jpeg: $(gio mime image/jpeg 2>&1)"

echo "== gio open starts the game with the photo"
# The game stays on the table once it has shown its first puzzle; its own
# report cancels each hand-over's window at once.
export QUILTMARK_REPORT_PHOTOS=cancel QUILTMARK_REPORT_START=1
(cd "$photos" && timeout 30 gio open "first photo.jpg") 2>"$work/first.err" ||
  fail "gio open ended with $?"
wait_for "$work/first.err" "first puzzle on the table" 120 || fail "no puzzle came to the table"
grep -qxF "photos opened: $photos/first photo.jpg" "$work/first.err" ||
  fail "the first puzzle is not of the photo opened"

echo "== gio open hands a second photo to the running game"
timeout 60 gio open "$photos/second.jpg" 2>"$work/second.err" || fail "the second gio open ended with $?"
wait_for "$work/first.err" "photos opened: $photos/second.jpg" 60 ||
  fail "the running game did not open the second photo"
# The second start-up program ends by itself once it has handed the photo over.
second=$(sed -n 2p "$work/launcher.pids")
[ -n "$second" ] || fail "the second open started no start-up program"
for _ in $(seq 1 120); do kill -0 "$second" 2>/dev/null || break; sleep 0.25; done
kill -0 "$second" 2>/dev/null && fail "the second start-up program did not end"

# The first start-up program waits for its game: end the game, then it.
first=$(sed -n 1p "$work/launcher.pids")
game=$(pgrep -P "$first" || true)
[ -n "$game" ] && kill "$game"
for _ in $(seq 1 120); do [ -n "$game" ] && kill -0 "$game" 2>/dev/null || break; sleep 0.25; done
kill "$first" 2>/dev/null || true

echo "== options on the command line reach the game"
export QUILTMARK_REPORT_START=quit QUILTMARK_REPORT_PHOTOS=1
: >"$work/launcher.pids"
(cd "$photos" && quiltmark --pieces 40 --size large --back second.jpg "first photo.jpg" 2>"$work/options.err") &
pids+=($!)
wait_for "$work/options.err" "first puzzle on the table" 120 || fail "the options gave no puzzle"
grep -qxF "photos opened: $photos/first photo.jpg|$photos/second.jpg" "$work/options.err" ||
  fail "the front and the back are not the photos given"
pieces=$(sed -n 's/^first puzzle on the table after [0-9]* ms: \([0-9]*\) pieces.*/\1/p' "$work/options.err")
[ -n "$pieces" ] && [ "$pieces" -ge 36 ] && [ "$pieces" -le 44 ] || fail "--pieces 40 gave ${pieces:-no} pieces"
echo "opened from the desktop and the command line"
