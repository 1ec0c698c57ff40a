#!/usr/bin/env bash
# The control module's exports: every picture-library function declared in
# render/Render.h under its own C name, and no more than a hundred C++
# symbols (the factory, type library, automation boundary and shared
# services marked QM_EXPORT; without hidden visibility there are hundreds).
# Usage: exports.sh LIBRARY RENDER_H
set -euo pipefail
library=$1
header=$2
exported=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TtWwDdBbVvRr]$/ { print $3 }')
status=0
for name in $(grep -oE '^QM_EXPORT [A-Za-z0-9_*]+ \*?[A-Za-z0-9_]+\(' "$header" | sed -E 's/.* \*?([A-Za-z0-9_]+)\(/\1/'); do
  if ! grep -qx "$name" <<<"$exported"; then
    echo "not exported: $name" >&2
    status=1
  fi
done
cxx=$(grep -c '^_Z' <<<"$exported" || true)
c=$(grep -vc '^_Z' <<<"$exported" || true)
echo "exported: $c C symbols, $cxx C++ symbols"
if [ "$cxx" -gt 100 ]; then
  echo "too many C++ symbols exported ($cxx > 100): is the module still built with hidden visibility?" >&2
  status=1
fi
exit $status
