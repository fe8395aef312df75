#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh tests
build="$(scripts/configure.sh)"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
