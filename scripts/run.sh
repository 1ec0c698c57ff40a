#!/usr/bin/env bash
# Sets up, builds and starts Quiltmark on its bundled picture library.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/bootstrap.sh
QM_BUILD_DIR=build bash scripts/build.sh
dist=build/dist
if [ -x "$dist/launcher" ]; then
  cd "$dist" && exec ./launcher
elif [ -x "$dist/QmPhoto" ]; then
  cd "$dist" && exec ./QmPhoto
fi
# The game is not built yet: show what the picture tools make of the bundled data.
echo "The game program is not built yet; listing the bundled picture library instead."
for f in "$dist"/*.MCO; do
  [ -e "$f" ] && "build/tools/mcotool/mcotool" list "$f"
done
echo "Built programs are in build/ (tools: mcotool, diegen)."
