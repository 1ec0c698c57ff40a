#!/usr/bin/env bash
# Re-creates the photograph masters of this folder from the Debian packages
# named in sources.csv. This is a maintainer's step, never part of the build:
# the masters are kept in the repository so that every machine builds the
# same library without fetching anything.
#
# Each photograph is cut to 4:3 at the crop recorded in sources.csv, scaled
# to 1600 x 1200 and stored as a JPEG of quality 88 without metadata.
# Needs apt-get, dpkg-deb and ImageMagick's convert.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

packages=$(grep -v '^#' "$here/sources.csv" | cut -d'|' -f2 | sort -u)
(cd "$work" && apt-get download $packages >/dev/null)
for deb in "$work"/*.deb; do
  name=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -x "$deb" "$work/$name"
done

grep -v '^#' "$here/sources.csv" | while IFS='|' read -r name package version file author year licence crop; do
  have=$(dpkg-deb -f "$work/${package}"_*.deb Version)
  [ "$have" = "$version" ] || echo "note: $package is now $have (sources.csv names $version)" >&2
  convert "$work/$package/$file" -crop "$crop" +repage -resize '1600x1200!' \
          -strip -sampling-factor 4:2:0 -quality 88 "$here/$name.jpg"
done
echo "masters written to $here"
