#!/usr/bin/env bash
# Builds everything and runs every test, in build/ (KVL_BUILD_DIR if set): the folder
# scripts/kvledit.sh builds the programs in, so after it only the tests are compiled.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh tests
# The tests and benchmarks on, whatever a first build of the programs alone left; the caller's
# own settings come after, so they win.
build="$(KVL_CMAKE_ARGS="-DKVL_TESTS=ON -DKVL_BENCH=ON ${KVL_CMAKE_ARGS:-}" scripts/configure.sh)"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
