#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts Quiltmark on its bundled picture library.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/bootstrap.sh
QM_BUILD_DIR=build bash scripts/build.sh
cd build/dist && exec ./launcher
