#!/usr/bin/env bash
# System calls of the editor on a terminal: per cursor move on the coloured board (default and
# extended mode), for a burst of 1001 arrow keys typed at once (both modes), and per second
# while idle on its editing screen (the cursor blinking).
#   bench/terminal_syscalls.sh BUILD_DIR     (needs strace)
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
bench="$build/bench/kvl_terminal_bench"
traces="$(mktemp -d)"
trap 'rm -rf "$traces"' EXIT

# Runs the benchmarks matching $1 under strace, every process to its own file, and prints the
# trace of the editor's process (the one that runs kvledit).
trace_editor() {
  rm -f "$traces"/t.*
  strace -f -ff -o "$traces/t" "$bench" --benchmark_filter="$1" >/dev/null 2>&1
  grep -l 'execve(".*kvledit"' "$traces"/t.* | head -1
}

# From one arrow key read to the next: the calls that key cost (its update included). The
# median over the moves, so a blink that falls in between does not count.
per_move() {
  local editor moves calls writes
  editor="$(trace_editor "$1")"
  awk '
    /^read\(0, "\\33\[[CD]"/ { if (on) print n, w; n = 0; w = 0; on = 1 }
    on { n++; if ($0 ~ /^write\(1,/) w++ }
  ' "$editor" | sort -n >"$traces/moves"
  moves="$(wc -l <"$traces/moves")"
  read -r calls writes < <(sed -n "$(((moves + 1) / 2))p" "$traces/moves")
  echo "$2, per cursor move: $calls system calls, $writes write (median of $moves moves); all calls from the first move on:"
  grep -E '^[a-z_0-9]+\(' "$editor" | awk -F'(' '/^read\(0, "\\33\[[CD]"/ {on=1} on {print $1}' |
    sort | uniq -c | sort -rn | head -8
}

# From the read that takes the burst's first keys to the end of the benchmark's wait: the
# reads of keys and the writes of updates.
burst() {
  local editor
  editor="$(trace_editor "$1")"
  awk '
    /^read\(0, "\\33\[C\\33\[D/ { on = 1 }
    /SIGTERM/ { on = 0 }
    on && /^read\(0,/ { r++ }
    on && /^write\(1,/ { w++ }
    END { printf "%s: %d reads of keys, %d writes\n", label, r, w }
  ' label="$2" "$editor"
}

per_move 'ArrowBytes/coloured' "default mode, coloured board"
per_move 'ArrowBytes/extended_coloured' "extended mode, coloured board"
burst 'ArrowBurst/default' "1001 keys at once, default mode"
burst 'ArrowBurst/extended' "1001 keys at once, extended mode"

# Idle: the editor on its editing screen, watched for three seconds (before the benchmark ends it).
"$bench" --benchmark_filter='IdleEditingCpu' >/dev/null 2>&1 &
sleep 1.5
pid="$(pgrep -n -f "$build/kvledit\$" || pgrep -n kvledit)"
timeout -s INT 3 strace -c -p "$pid" -o "$traces/idle" >/dev/null 2>&1 || true
wait
echo "idle, over 3 seconds:"
cat "$traces/idle"
