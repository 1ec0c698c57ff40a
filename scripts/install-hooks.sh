#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the repository's git hooks (scripts/hooks/) on request: today the
# pre-commit check of formatting and layers. The hook is installed where git
# looks for it (git rev-parse --git-path hooks: shared by every worktree of
# the repository) as a small stub that runs the scripts/hooks/ of whichever
# worktree commits, so each branch is held to its own rules. An existing
# hook of another kind is kept as <name>.local and is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
hooks=$(git rev-parse --path-format=absolute --git-path hooks)
mkdir -p "$hooks"
for source in scripts/hooks/*; do
  name=$(basename "$source")
  target="$hooks/$name"
  if [ -e "$target" ] && ! grep -q 'quiltmark-hook' "$target"; then
    mv "$target" "$target.local"
    echo "install-hooks: kept the existing $name as $target.local (not run)"
  fi
  cat >"$target" <<STUB
#!/bin/sh
# quiltmark-hook: runs scripts/hooks/$name of the worktree that commits
# (installed by scripts/install-hooks.sh).
hook="\$(git rev-parse --show-toplevel)/scripts/hooks/$name"
[ -f "\$hook" ] || exit 0
exec bash "\$hook" "\$@"
STUB
  chmod +x "$target"
  echo "install-hooks: $name -> $target"
done
