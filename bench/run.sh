#!/usr/bin/env bash
# Runs every benchmark of a build folder (`make bench`): bench/run.sh [BUILD] [benchmark flags...]
set -euo pipefail
build=${1:-build}
shift || true
found=0
for exe in "$build"/bench/bench_*; do
  [ -x "$exe" ] || continue
  found=1
  echo "== $(basename "$exe")"
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$exe" "$@"
done
if [ "$found" -eq 0 ]; then
  echo "bench: no benchmarks in $build/bench (configure with -DTOLPI_BUILD_BENCH=ON)" >&2
  exit 1
fi
# Whole-program figures of the built game.
bash "$(dirname "$0")/goals.sh" "$build"
