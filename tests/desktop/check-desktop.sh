#!/usr/bin/env bash
# The desktop files' checks, one per ctest test:
#   check-desktop.sh CHECK SOURCE_DIR BUILD_DIR APP_ID VERSION [IMAGE_TYPES]
# CHECK is entry, metainfo, manpages, install, consistency or mimetypes
# (which runs IMAGE_TYPES, a program printing the types Qt reads). Every check
# prints what it found wrong and exits 1; a missing tool is a failure too
# (scripts/bootstrap.sh installs them).
set -uo pipefail

check=$1 source_dir=$2 build_dir=$3 app_id=$4 version=$5 image_types=${6:-}
# The hicolor sizes the desktops ask for most, up to the software centres' 512.
icon_sizes=(16 22 24 32 48 64 128 256 512)
desktop_dir=$source_dir/data/desktop
entry=$desktop_dir/$app_id.desktop
metainfo=$desktop_dir/$app_id.metainfo.xml
manpages=("$desktop_dir/quiltmark.6" "$desktop_dir/QmPhoto.6")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/bootstrap.sh)" >&2; exit 1; }
  done
}

# Runs a checker and fails on a non-zero status or on any output.
silent() {
  local output
  output=$("$@" 2>&1)
  local status=$?
  if [ $status -ne 0 ] || [ -n "$output" ]; then
    fail "$* (status $status):"
    printf '%s\n' "$output" >&2
  fi
}

xpath() { xmllint --xpath "$1" "$metainfo" 2>/dev/null; }

entry_value() { sed -n "s/^$1=//p" "$entry"; }

check_entry() {
  need desktop-file-validate
  silent desktop-file-validate "$entry"
}

# The infos and pedantic notes kept are listed in data/desktop/README.md;
# a new one, a warning or an error fails.
check_metainfo() {
  need appstreamcli
  local output status
  output=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1)
  status=$?
  [ $status -eq 0 ] || fail "appstreamcli validate exited with $status"
  local notes
  notes=$(printf '%s\n' "$output" | grep -E '^[EWIP]: ' |
          grep -v -E "^P: $app_id:[0-9]+: cid-contains-uppercase-letter $app_id\$" |
          grep -v -E "^I: $app_id:[0-9]+: unknown-tag developer\$")
  [ -z "$notes" ] || fail "appstreamcli validate: $notes"
  [ $failures -eq 0 ] || printf '%s\n' "$output" >&2
}

check_manpages() {
  need man groff mandoc
  for page in "${manpages[@]}"; do
    # The page goes to standard output; only the warnings on standard error count.
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
    silent groff -man -ww -z "$page"
    silent mandoc -T lint "$page"
  done
}

# The files the desktop component installs, at their places and nothing else;
# every PNG icon at its size with a transparent background.
check_install() {
  need cmake identify
  local prefix
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/qm-desktop-install.XXXXXX")
  trap 'rm -rf "$prefix"' EXIT
  cmake --install "$build_dir" --component desktop --prefix "$prefix" >/dev/null || fail "cmake --install failed"
  local expected=(
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    share/man/man6/QmPhoto.6
    share/man/man6/quiltmark.6
  )
  for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  done
  local want have
  want=$(printf '%s\n' "${expected[@]}" | sort)
  have=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
  [ "$want" = "$have" ] || fail "installed files differ from the expected:
$(diff <(echo "$want") <(echo "$have"))"
  for size in "${icon_sizes[@]}"; do
    local png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$png" ] || continue
    local found
    found=$(identify -format '%m %wx%h' "$png" 2>&1)
    [ "$found" = "PNG ${size}x${size}" ] || fail "$png: $found, not PNG ${size}x${size}"
    local corner
    corner=$(convert "$png" -alpha extract -format '%[fx:p{0,0}]' info: 2>&1)
    [ "$corner" = "0" ] || fail "$png: the corner is not transparent (alpha $corner)"
  done
}

# The one application id, command, version, categories and keywords across
# the entry, the metadata and the manual pages.
check_consistency() {
  need xmllint
  [ "$(entry_value Icon)" = "$app_id" ] || fail "$entry: Icon=$(entry_value Icon), not $app_id"
  [ "$(xpath 'string(/component/id)')" = "$app_id" ] || fail "$metainfo: id $(xpath 'string(/component/id)'), not $app_id"
  local launchable
  launchable=$(xpath 'string(/component/launchable[@type="desktop-id"])')
  [ "$launchable" = "$app_id.desktop" ] || fail "$metainfo: launchable $launchable, not $app_id.desktop"
  [ -f "$desktop_dir/$app_id.svg" ] || fail "no icon $desktop_dir/$app_id.svg"

  local command binary
  command=$(entry_value Exec)
  binary=$(xpath 'string(/component/provides/binary)')
  [ "$command" = "quiltmark %F" ] || fail "$entry: Exec=$command, not the installed command quiltmark with files (%F)"
  [ "$binary" = quiltmark ] || fail "$metainfo: provides binary $binary, not quiltmark"

  local release
  release=$(xpath 'string(/component/releases/release[1]/@version)')
  [ "$release" = "$version" ] || fail "$metainfo: newest release $release, not the project's $version"
  for page in "${manpages[@]}"; do
    grep -q "^\.TH .* \"Quiltmark $version\" " "$page" || fail "$page: .TH does not name Quiltmark $version"
  done

  # The entry's lists end in ";", the metadata's are one element a line:
  # both become words each followed by a blank.
  local entry_list meta_list
  entry_list=$(entry_value Categories | tr ';' ' ')
  meta_list=$(xpath '/component/categories/category/text()' | tr '\n' ' ')
  [ "$entry_list" = "$meta_list" ] || fail "categories differ: entry [$entry_list], metadata [$meta_list]"
  entry_list=$(entry_value Keywords | tr ';' ' ')
  meta_list=$(xpath '/component/keywords/keyword/text()' | tr '\n' ' ')
  [ "$entry_list" = "$meta_list" ] || fail "keywords differ: entry [$entry_list], metadata [$meta_list]"
}

# The entry opens photos: the picture types it declares are the metadata's
# media types, and Qt reads every one of them here (the image-formats
# plugins installed); the common photo types are among them.
check_mimetypes() {
  need xmllint
  [ -x "$image_types" ] || { fail "no program listing Qt's picture types ($image_types)"; return; }
  local declared provided readable
  declared=$(entry_value MimeType | tr ';' '\n' | sed '/^$/d')
  provided=$(xpath '/component/provides/mediatype/text()')
  [ "$declared" = "$provided" ] || fail "types differ: entry [$(echo $declared)], metadata [$(echo $provided)]"
  readable=$("$image_types") || fail "$image_types failed"
  for type in $declared; do
    grep -qxF "$type" <<<"$readable" || fail "$entry: Qt reads no $type here"
  done
  for type in image/jpeg image/png image/webp image/bmp image/gif image/tiff; do
    grep -qxF "$type" <<<"$declared" || fail "$entry: MimeType lacks $type"
  done
  [ "$(echo "$declared" | sort | uniq -d)" = "" ] || fail "$entry: a type is declared twice"
}

case $check in
  entry | metainfo | manpages | install | consistency | mimetypes) "check_$check" ;;
  *) echo "unknown check $check" >&2; exit 2 ;;
esac
[ $failures -eq 0 ]
