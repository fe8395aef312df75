#!/usr/bin/env bash
# Builds kvledit and kvlrender and starts the editor in the current folder, where its worlds
# are files: scripts/kvledit.sh [WORLD]. The build is quiet; its output shows when it fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
build="$here/build-app"
log="$(mktemp)"
if ! {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVL_TESTS=OFF \
    -DKVL_BENCH=OFF && cmake --build "$build" --target kvledit kvlrender
} >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "kvledit.sh: the build failed (its output is above)" >&2
  exit 1
fi
rm -f "$log"
exec "$build/kvledit" "$@"
