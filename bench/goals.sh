#!/usr/bin/env bash
# Whole-program figures of the built game (`make bench`): CPU of an untouched home window and of
# the first-launch story under Xvfb (Mesa's GL and SDL's software renderer), peak resident
# memory, C heap calls per steady home step (LD_PRELOAD counter), time until the first frame.
# usage: bench/goals.sh [BUILD]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
tolpi=$build/desktop/tolpi
assets=$build/assets
counter=$build/bench/libmalloc_counter.so
for f in "$tolpi" "$counter" "$assets/story_text-hd.png"; do
  [ -e "$f" ] || { echo "goals: missing $f (make build)" >&2; exit 1; }
done
counter=$(realpath "$counter")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A data folder past the first launch: the story skipped and the first tutorial closed.
printf '4.8 tap 540 160\n8.0 tap 320 324\n' >"$work/first.txt"
"$tolpi" --headless --data-dir "$work/home" --assets "$assets" --seed 3 --start-time 1800000000 \
  --seconds 20 --script "$work/first.txt" 2>/dev/null

echo "== window CPU (Xvfb), 5 s measured"
# "default" is what a player gets (the renderer the game picks); opengl forces Mesa's GL.
for driver in default software opengl; do
  [ "$driver" = default ] && driver=
  echo "-- home, untouched, ${driver:-default}"
  SDL_RENDER_DRIVER=$driver TOLPI_ASSETS=$assets TOLPI_DATA=$work/home "$here/idle_window_cpu.sh" "$tolpi" 5
  echo "-- first-launch story, ${driver:-default} (measured from 5 s after the window)"
  SDL_RENDER_DRIVER=$driver TOLPI_ASSETS=$assets TOLPI_BENCH_WAIT=5 "$here/idle_window_cpu.sh" "$tolpi" 5
done

echo "== first window frame, untouched home, 5 runs each (the program's own report)"
for driver in default software opengl; do
  [ "$driver" = default ] && driver=
  echo "-- ${driver:-default}: $(SDL_RENDER_DRIVER=$driver TOLPI_DATA=$work/home "$here/first_frame.sh" "$tolpi" "$assets" 5)"
done

# A home with the shipped catalogue's largest food count (level 8: 50 foods; 150 is not reachable
# through the saved game).
cp -r "$work/home" "$work/home50"
python3 - "$work/home50" <<'PY'
import plistlib, sys
for name, key, value in (("game_data", "food_num_level", "8"), ("settings.plist", "last_food_num", 50)):
    path = f"{sys.argv[1]}/{name}"
    with open(path, "rb") as f: d = plistlib.load(f)
    d[key] = value
    with open(path, "wb") as f: plistlib.dump(d, f)
PY

# Heap calls per steady step: two runs of the same home, S and 2S seconds; the difference divided
# by the extra steps leaves start-up and exit out. Window runs add real-time pacing noise.
calls() {  # calls DATA SECONDS [window]
  rm -rf "$work/run" "$work/count"
  cp -r "$1" "$work/run"
  local mode=(--headless)
  [ "${3:-}" = window ] && mode=()
  TOLPI_MALLOC_COUNT_FILE=$work/count LD_PRELOAD=$counter "$tolpi" "${mode[@]}" --data-dir "$work/run" \
    --assets "$assets" --seed 5 --start-time 1800000100 --seconds "$2" 2>/dev/null
  awk '{n = $2} END {print n}' "$work/count"
}
per_step() {  # per_step DATA SECONDS [window]
  local short long
  short=$(calls "$1" "$2" "${3:-}")
  long=$(calls "$1" $(( $2 * 2 )) "${3:-}")
  awk -v a="$short" -v b="$long" -v s="$2" 'BEGIN {printf "%d over %d s, %d over %d s: %.2f per step\n", a, s, b, 2 * s, (b - a) / (s * 60)}'
}
echo "== C heap calls per steady home step"
for foods in 12 50; do
  data=$work/home; [ "$foods" = 50 ] && data=$work/home50
  echo "-- $foods foods, headless software: $(per_step "$data" 10)"
  for driver in opengl software; do
    echo "-- $foods foods, window $driver: $(SDL_RENDER_DRIVER=$driver xvfb-run -a -s "-screen 0 1280x1024x24" \
      bash -c "$(declare -f calls per_step); work=$work here=$here counter=$counter tolpi=$tolpi assets=$assets per_step $data 6 window")"
  done
done

# Peak memory in a window over the first-launch story and a rank-up, both renderers.
echo "== peak resident memory in a window (VmHWM)"
bash "$here/memory_window.sh" "$build"

# The same count per frame with 12 and 150 foods, on a home that bench_home builds itself (the
# saved game cannot hold 150): the steps' calls in all, and the drawing's per frame, headless and
# in a window with each renderer.
echo "== C heap calls per home frame, bench_home (12 and 150 foods)"
malloc_bench() {
  "$build/bench/bench_home" --benchmark_filter=BM_HomeMallocPerFrame --benchmark_min_time=2 2>/dev/null |
    awk '/^BM_/ {s = $1; for (i = 2; i <= NF; ++i) if ($i ~ /^(step_malloc_calls|draw_malloc_per_frame)=/) s = s " " $i; print "  " s}'
}
echo "-- headless software"
malloc_bench
for driver in opengl software; do
  echo "-- window $driver"
  SDL_RENDER_DRIVER=$driver TOLPI_BENCH_WINDOW=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash -c "$(declare -f malloc_bench); build=$build malloc_bench"
done
