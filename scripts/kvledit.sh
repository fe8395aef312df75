#!/usr/bin/env bash
# Builds kvledit and kvlrender and starts the editor in the current folder, where its worlds
# are files: scripts/kvledit.sh [WORLD]. The build is quiet; its output shows when it fails.
set -euo pipefail
build="$("$(dirname "$0")/build-app.sh" "$(basename "$0")")"
exec "$build/kvledit" "$@"
