#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every layer includes only what lies below it. Each rule names
# a layer, the files that make it up, the includes it must not use and the
# exceptions among those (an extended regular expression each, matched
# against the include as written, quotes or angle brackets and all: "x/y.h"
# or <QObject>). Exits 1 and names every offending include; 0 when clean.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob globstar

# Qt's headers, by class name or by module path.
qt='<Q[A-Za-z]*(/[A-Za-z]*)?>'
# Qt's picture and widget headers, by module path or by the classes the game uses.
gui='<Qt(Gui|Widgets)/|<Q(Widget|Application|GuiApplication|Action|Menu|MenuBar|Image|Pixmap|Color|Painter|Dialog|Label|Screen|Icon|Cursor|Font|MainWindow|PushButton)>'
# What lies above the platform, the libraries, the controls and the programs.
programs='"(game|launcher)/'
controls='"(album|puzzle|picwin)/'
# The control module's headers that the game may use: its factory, type
# library and automation boundary, the dies and library reading of the
# player's own puzzles, the save file's library name, and the few services
# it exports.
module_api='"(module/(ControlModule|Automation|TypeLibrary|OwnLibrary|SaveFile)|platform/qt/(SurfaceWidget|QtMessageBox|QtWavePlayer))\.h"'
# The MCO writer, which the game uses to write the player's own library: it
# holds none of the picture library's state and is linked beside the module.
mco_writer='"render/McoWriter\.h"'
# Every folder of the product (the module, the programs and what they are
# built of); the command-line programs under tools/ are built from it.
product='platform/**/*.h,platform/**/*.cpp,render/**/*.h,render/**/*.cpp,diecut/**/*.h,diecut/**/*.cpp,album/**/*.h,album/**/*.cpp,puzzle/**/*.h,puzzle/**/*.cpp,picwin/**/*.h,picwin/**/*.cpp,module/**/*.h,module/**/*.cpp,game/**/*.h,game/**/*.cpp,launcher/**/*.h,launcher/**/*.cpp'

# name           files (comma-separated globs)            must not include                                                       except
rules=$(cat <<RULES
platform-core    platform/*.h,platform/*.cpp               ${qt}|"(render|diecut|module|platform/qt|platform/port)/|${controls}|${programs}   -
picture-library  render/**/*.h,render/**/*.cpp             ${qt}|"(diecut|module|platform/qt|platform/port)/|${controls}|${programs}          -
die-cutter       diecut/**/*.h,diecut/**/*.cpp             ${qt}|"(module|platform/qt|platform/port)/|${controls}|${programs}                 -
platform-qt      platform/qt/**/*.h,platform/qt/**/*.cpp   "(render|diecut|module|platform/port)/|${controls}|${programs}                     -
platform-port    platform/port/**/*.h,platform/port/**/*.cpp "(render|diecut|module|platform/qt)/|"platform/[A-Za-z]+\.h"|${controls}|${programs} -
control-objects  album/*.h,album/*.cpp,puzzle/*.h,puzzle/*.cpp,picwin/*.h,picwin/*.cpp "(module|platform/qt|platform/port)/|"[a-z]+/window/|<Qt(Gui|Widgets)/|${programs} -
control-windows  puzzle/window/**/*.h,puzzle/window/**/*.cpp,picwin/window/**/*.h,picwin/window/**/*.cpp "(module|platform/port)/|${programs} -
control-module   module/**/*.h,module/**/*.cpp             "platform/port/|${programs}                                                        -
game-session     game/session/**/*.h,game/session/**/*.cpp "(render|diecut|launcher|module|platform/qt|platform/port)/|"game/[A-Za-z]+\.h"|${controls}|${gui}   -
game             game/**/*.h,game/**/*.cpp                 "(render|diecut|launcher|platform/qt)/|${controls}                                 ${module_api}|${mco_writer}
launcher         launcher/**/*.h,launcher/**/*.cpp         "(render|diecut|module|game)/|${controls}                                          -
product          ${product}                                [<"]tools/                                                                         -
RULES
)

declare -A why=(
  [platform-core]="the platform core is plain C++ and depends on nothing of ours"
  [picture-library]="the picture library is plain C++ over the platform core"
  [die-cutter]="the die cutter is plain C++ over the picture library and the platform core"
  [platform-qt]="the Qt platform serves the controls and knows nothing above it"
  [platform-port]="the window port stands alone: only the two programs link it"
  [control-objects]="a control object reaches its window only through ControlSite"
  [control-windows]="a control's window knows nothing of the module or the programs"
  [control-module]="the control module knows nothing of the programs"
  [game-session]="the game's rules know no picture, widget, window or game window: they announce to them"
  [game]="the game reaches the controls only through the control module's public headers"
  [launcher]="the launcher uses the platform only, never the game or the controls"
  [product]="the product never uses the command-line programs under tools/: what they share with it lives in render/ or diecut/"
)

faults=0
while read -r name globs forbidden allowed; do
  [ -n "$name" ] || continue
  IFS=, read -r -a patterns <<<"$globs"
  files=()
  for pattern in "${patterns[@]}"; do
    files+=($pattern)
  done
  [ ${#files[@]} -gt 0 ] || continue
  # One pass of grep per rule: file:line:#include ... for each offending include.
  found=$(grep -nHE '^[[:space:]]*#[[:space:]]*include' "${files[@]}" |
          grep -E "#[[:space:]]*include[[:space:]]*(${forbidden})" |
          { if [ "$allowed" = "-" ]; then cat; else grep -vE "#[[:space:]]*include[[:space:]]*(${allowed})"; fi; } || true)
  [ -n "$found" ] || continue
  while IFS=: read -r file line text; do
    echo "layers: $file:$line: ${text#"${text%%[![:space:]]*}"}: ${why[$name]} (rule $name)" >&2
    faults=$((faults + 1))
  done <<<"$found"
done <<<"$rules"

if [ "$faults" -gt 0 ]; then
  echo "layers: $faults include(s) cross a layer (rules in scripts/check-layers.sh)" >&2
  exit 1
fi
echo "layers: every include stays within its layer"
