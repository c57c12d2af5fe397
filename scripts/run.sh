#!/usr/bin/env bash
# Starts the game from a build folder.
set -euo pipefail
build=${1:-build}
if [ ! -x "$build/desktop/tolpi" ]; then
  echo "run: the game is not playable yet: the desktop program has not been built." >&2
  exit 1
fi
exec "$build/desktop/tolpi"
