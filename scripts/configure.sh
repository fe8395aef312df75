#!/usr/bin/env bash
# Configures the build folder (build/ unless KVL_BUILD_DIR says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KVL_BUILD_DIR:-build}"
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja ${KVL_CMAKE_ARGS:-} >/dev/null
echo "$build"
