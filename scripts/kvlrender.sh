#!/usr/bin/env bash
# Builds kvledit and kvlrender and runs kvlrender in the current folder:
# scripts/kvlrender.sh WORLD --ansi (any of its arguments). The build is quiet; its output
# shows when it fails.
set -euo pipefail
build="$("$(dirname "$0")/build-app.sh" "$(basename "$0")")"
exec "$build/kvlrender" "$@"
