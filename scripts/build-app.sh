#!/usr/bin/env bash
# Builds kvledit and kvlrender into build-app/ of the checkout and prints that folder:
# scripts/build-app.sh [NAME], NAME being the script its messages speak for. The build is quiet;
# its output shows when it fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
name="${1:-$(basename "$0")}"
# Standard output carries the folder alone: whatever installing packages says goes to stderr.
"$here/scripts/deps.sh" >&2
build="$here/build-app"
log="$(mktemp)"
if ! {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVL_TESTS=OFF \
    -DKVL_BENCH=OFF && cmake --build "$build" --target kvledit kvlrender
} >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "$name: the build failed (its output is above)" >&2
  exit 1
fi
rm -f "$log"
echo "$build"
