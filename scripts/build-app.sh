#!/usr/bin/env bash
# Builds kvledit and kvlrender into build/ of the checkout (KVL_BUILD_DIR if set) and prints
# that folder: scripts/build-app.sh [NAME], NAME being the script its messages speak for. The
# build is quiet; its output shows when it fails. It is the folder scripts/test.sh builds in:
# a first configure leaves the tests out, and test.sh then adds them, compiling only them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
name="${1:-$(basename "$0")}"
# Standard output carries the folder alone: whatever installing packages says goes to stderr.
"$here/scripts/deps.sh" >&2
build="${KVL_BUILD_DIR:-build}"
[[ $build == /* ]] || build="$here/$build"
# A folder configured already keeps its settings (the tests too, once test.sh has added them).
first=()
[[ -f $build/CMakeCache.txt ]] || first=(-DKVL_TESTS=OFF -DKVL_BENCH=OFF)
log="$(mktemp)"
if ! {
  cmake -S "$here" -B "$build" -G Ninja "${first[@]}" &&
    cmake --build "$build" --target kvledit kvlrender
} >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "$name: the build failed (its output is above)" >&2
  exit 1
fi
rm -f "$log"
echo "$build"
