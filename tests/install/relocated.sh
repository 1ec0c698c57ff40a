#!/usr/bin/env bash
# Installs the build into a staging prefix, moves the installed tree to
# another folder and checks it there:
#   - the files are where players' systems expect them;
#   - every RUNPATH is relative to its binary ($ORIGIN), the game finds the
#     control module of the moved tree, and no file names the build's or the
#     source's folder (text files) or the prefix it was installed to (any file);
#   - the game reaches its first puzzle and ends (QUILTMARK_REPORT_START=quit);
#   - the start-up program finds its INI file, starts that game and sees it end;
#   - running them writes nothing into the tree.
# Arguments: build folder, source folder, then the folders of the programs,
# of the game and of the data, relative to the prefix.
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
bindir=$3 pkglibdir=$4 pkgdatadir=$5

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

staged=$work/staged
cmake --install "$build" --prefix "$staged" >/dev/null
mkdir "$work/moved"
mv "$staged" "$work/moved/tree"
tree=$work/moved/tree
launcher=$tree/$bindir/quiltmark
game=$tree/$pkglibdir/QmPhoto
module=$tree/$pkglibdir/libhgpuzzl.so
data=$tree/$pkgdatadir

echo "== layout"
for file in "$launcher" "$game" "$module" "$data"/{Quiltmark.MCO,quiltmark.ini,Splash.wav,QmHelp.html,JHistory.html} \
  "$data"/WAVES/{puzzfall.wav,Stop.wav,Wave000.wav}; do
  [ -f "$file" ] || fail "not installed: ${file#"$tree"/}"
done
[ -x "$launcher" ] && [ -x "$game" ] || fail "the programs are not executable"
grep -qx "ProgramName=.*/QmPhoto" "$data/quiltmark.ini" || fail "the installed INI file names no game"
[ "$(realpath -m "$data/$(sed -n 's/^ProgramName=//p' "$data/quiltmark.ini")")" = "$(realpath "$game")" ] ||
  fail "the installed INI file names $(grep ProgramName "$data/quiltmark.ini"), not the installed game"

echo "== paths in the installed files"
is_elf() { readelf -h "$1" >/dev/null 2>&1; }
while IFS= read -r -d '' file; do
  name=${file#"$tree"/}
  if grep -qF "$staged" "$file"; then fail "$name names the prefix it was installed to"; fi
  if is_elf "$file"; then
    # Each RUNPATH or RPATH entry starts from the binary's own folder.
    paths=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p' | tr ':' '\n')
    for path in $paths; do
      case $path in
        '$ORIGIN' | '$ORIGIN/'*) ;;
        *) fail "$name has the run path $path" ;;
      esac
    done
    # Past its debugging information (which names the source files, as in
    # any build) a binary names no folder of the build machine. A sanitizer
    # build keeps source file names for its reports: only its run paths count.
    if ! readelf -d "$file" | grep -q 'NEEDED.*\[libasan'; then
      objcopy --strip-debug "$file" "$work/stripped"
      if grep -qF -e "$source" -e "$build" "$work/stripped"; then fail "$name names a folder of the build machine"; fi
    fi
  elif grep -qF -e "$source" -e "$build" "$file"; then
    fail "$name names a folder of the build machine"
  fi
done < <(find "$tree" -type f -print0)
readelf -d "$game" | grep -qF '[$ORIGIN]' || fail "the game has no RUNPATH of \$ORIGIN"
found=$(ldd "$game" | awk '$1 == "libhgpuzzl.so" { print $3 }')
[ "$found" = "$module" ] || fail "the game loads libhgpuzzl.so from '${found:-nowhere}', not from $module"

# The player's files go to this test's own home.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_CACHE_HOME=$work/home/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QUILTMARK_DISPLAY
export QT_QPA_PLATFORM=offscreen
listing() { (cd "$tree" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

echo "== the game"
# A game that cannot find its files stops at a message box: the time limit
# ends that wait.
status=0
QUILTMARK_REPORT_START=quit timeout 60 "$game" 2>"$work/game.err" || status=$?
cat "$work/game.err" >&2
[ "$status" -eq 0 ] || fail "the game ended with $status"
grep -q "^first puzzle on the table" "$work/game.err" || fail "the game put no puzzle on the table"

echo "== the start-up program"
# It runs the game (which ends at its first puzzle), then waits in its closing
# dialog: it is ended once its trace says the game has ended.
QUILTMARK_REPORT_START=quit "$launcher" /Debug 2>"$work/launcher.err" &
pid=$!
for _ in $(seq 1 240); do
  grep -q "Process Exited" "$work/launcher.err" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
cat "$work/launcher.err" >&2
for step in "SplashOn Exit" "WinExec" "first puzzle on the table" "Process Exited"; do
  grep -qF "$step" "$work/launcher.err" || fail "the start-up program's run lacks \"$step\""
done

echo "== the tree"
[ "$(listing)" = "$before" ] || fail "running the programs changed the installed tree"
echo "installed tree checked"
