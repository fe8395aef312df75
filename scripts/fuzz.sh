#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time:
#   scripts/fuzz.sh [SECONDS [SEED]]
# With a seed the run makes the same inputs in the same order wherever it runs (a slower machine
# makes fewer of them): what CI runs, so that it repeats what was run before a change landed.
# Without one each run explores anew.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
seed=()
[ -n "${2:-}" ] && seed=(-seed="$2")
scripts/deps.sh fuzz
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKVL_FUZZ=ON -DKVL_TESTS=OFF \
  -DKVL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
for target in "$build"/fuzz/kvl_fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target" | sed 's/^kvl_fuzz_//')"
  corpus="$(mktemp -d)"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="$PWD/fuzz/$name.dict")
  echo "fuzzing $name for ${seconds}s"
  (cd "$corpus" && "$OLDPWD/$target" -max_total_time="$seconds" "${seed[@]}" "${dict[@]}" -print_final_stats=1 "$corpus" 2>&1 | tail -n 15)
  rm -rf "$corpus"
done
