#!/usr/bin/env bash
# System calls of one world open, load and save (plain and extended): runs the benchmark program's repeat mode
# under strace -c with none and with COUNT repetitions and prints the difference per operation.
#   bench/world_syscalls.sh BUILD/bench/kvl_bench_world [COUNT]
set -euo pipefail
bench="${1:?usage: $0 path/to/kvl_bench_world [count]}"
count="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# strace -c table -> "name calls" lines.
calls() {
  strace -f -c -o "$work/trace" "$bench" --repeat "$1" "$2" >/dev/null
  awk '$NF != "total" && $NF != "syscall" && $1 ~ /^[0-9.]+$/ {
         print $NF, $4 }' "$work/trace"
}

calls none 0 >"$work/base"
for what in open load save extended-save; do
  calls "$what" "$count" >"$work/$what"
  echo "per $what (over $count):"
  awk -v n="$count" 'NR == FNR { base[$1] = $2; next }
       { d = ($2 - base[$1]) / n; if (d > 0.001) { printf "  %-12s %g\n", $1, d; total += d } }
       END { printf "  %-12s %g\n", "all", total }' "$work/base" "$work/$what"
done
