#!/usr/bin/env bash
# Plays the game in a window from a build folder: scripts/run.sh [BUILD] [tolpi options...]
# (`make run` calls it with the default build folder). The saved game is kept in the player's
# data folder ($XDG_DATA_HOME/tolpi, else ~/.local/share/tolpi) unless --data-dir says otherwise.
set -euo pipefail
build=${1:-build}
shift || true
game="$build/desktop/tolpi"
if [ ! -x "$game" ]; then
  echo "run: $game is missing: build the game first (make run does both)." >&2
  exit 1
fi
headless=0
for arg in "$@"; do
  [ "$arg" = "--headless" ] && headless=1
done
if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "run: on a machine without a screen try: xvfb-run -a bash scripts/run.sh $build" >&2
  exit 1
fi
exec "$game" "$@"
