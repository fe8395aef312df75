#!/usr/bin/env bash
# Builds the editor and starts it in the current directory (worlds are files here).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
build="$("$here/scripts/configure.sh")"
cmake --build "$here/$build" --target kvledit >/dev/null
exec "$here/$build/kvledit" "$@"
