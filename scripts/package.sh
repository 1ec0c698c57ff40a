#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages quiltmark and quiltmark-data from a clean copy of
# the tracked files (outside this tree, in $QM_PACKAGE_WORK, /tmp/quiltmark-package
# by default), checks them with lintian, checks that no packaged file names
# the folder they were built in, and prints their sizes. The packages land in
# packages/ here. Installs what the build needs (as root, or with sudo).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${QM_PACKAGE_WORK:-/tmp/quiltmark-package}
out=$top/packages
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version 2>/dev/null ||
  sed -n '1s/.*(\(.*\)).*/\1/p' "$top/debian/changelog")
src=$work/quiltmark-$version

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
tools=(dpkg-dev debhelper lintian)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

echo "== a clean copy in $src"
rm -rf "$work"
mkdir -p "$src"
git -C "$top" ls-files -z | (cd "$top" && tar --null -T - -cf -) | tar -xf - -C "$src"

echo "== build dependencies"
if ! (cd "$src" && dpkg-checkbuilddeps 2>/dev/null); then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get build-dep -y -qq --no-install-recommends "$src"
fi

echo "== dpkg-buildpackage"
(cd "$src" && dpkg-buildpackage -b -us -uc)
changes=$work/quiltmark_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes
debs=("$work"/quiltmark_"$version"_*.deb "$work"/quiltmark-data_"$version"_all.deb)

echo "== lintian"
lintian --info --display-info "$changes" || { echo "lintian found errors"; exit 1; }

echo "== folders of the build machine in the packages"
for deb in "${debs[@]}"; do
  unpacked=$work/unpacked/$(basename "$deb" .deb)
  mkdir -p "$unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  if grep -rlF "$work" "$unpacked"; then
    echo "$(basename "$deb") names the folder it was built in"
    exit 1
  fi
done

echo "== packages"
mkdir -p "$out"
cp "${debs[@]}" "$out/"
for deb in "${debs[@]}"; do
  printf '%s: %s KiB, installed %s KiB\n' "$(basename "$deb")" "$(($(stat -c %s "$deb") / 1024))" \
    "$(dpkg-deb -f "$deb" Installed-Size)"
done
