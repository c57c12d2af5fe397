#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the built game in a window under Xvfb, over the first-launch
# story and over a rank-up (feeding past rank 1's end: the evolution cut-in, its flash and rank
# 2's stage), with Mesa's GL ("opengl"), with SDL's software renderer presented without GL, and
# with the renderer the window picks by itself.
# usage: bench/memory_window.sh [BUILD]
#   TOLPI_MEMORY_CASES="story rankup"  which runs (default both)
#   TOLPI_MEMORY_DRIVERS="opengl software default"  which renderers (default all three;
#     "default" leaves the choice to the game, as a player's run does)
#   TOLPI_MEMORY_HEAPTRACK=DIR  also record each run with heaptrack into DIR (slow)
set -euo pipefail
build=${1:-build}
tolpi=$(realpath "${TOLPI_BINARY:-$build/desktop/tolpi}")  # TOLPI_BINARY: another build of the game
assets=$(realpath "$build/assets")
[ -e "$assets/home_bg_2-hd.png" ] || { echo "memory: missing $assets (make build)" >&2; exit 1; }
cases=${TOLPI_MEMORY_CASES:-story rankup}
drivers=${TOLPI_MEMORY_DRIVERS:-opengl software default}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=1767225600

# Assets whose foods never kill, so the feeding reaches the rank's end whatever is drawn.
mkdir -p "$work/assets/master_data"
for f in "$assets"/*; do [ "$(basename "$f")" = master_data ] || ln -s "$f" "$work/assets/"; done
cp "$assets"/master_data/* "$work/assets/master_data/"
sed -E -i -z 's#(<key>death_freq_(before|after)</key>\s*<string>)[0-9]+#\10#g' "$work/assets/master_data/foods.plist"

# Past the first launch (story skipped, first tutorial closed), then one weight short of rank 2
# (840) at rank 1, the last fever at the start (no turtle takes a tap).
printf '4.8 tap 540 160\n8.0 tap 320 324\n' >"$work/first.txt"
"$tolpi" --headless --data-dir "$work/rank1" --assets "$work/assets" --seed 3 --start-time $start \
  --seconds 9 --script "$work/first.txt" 2>/dev/null
python3 - "$work/rank1" $start <<'PY'
import plistlib, sys
path = f"{sys.argv[1]}/game_data"
with open(path, "rb") as f: d = plistlib.load(f)
d["current_level"], d["current_weight"] = "1", "835"
with open(path, "wb") as f: plistlib.dump(d, f)
path = f"{sys.argv[1]}/settings.plist"
with open(path, "rb") as f: d = plistlib.load(f)
d["last_fever_time"] = int(sys.argv[2])
with open(path, "wb") as f: plistlib.dump(d, f)
PY
# Three strokes (the first food over the end starts the cut-in), taps through its pages and the
# flash, the tap that resumes, two on the evolution tutorial's close button; then rank 2's home.
{
  ys=(420 500 580)
  for i in 0 1 2; do
    if ((i % 2 == 0)); then echo "$((1 + i)) swipe 20 ${ys[i]} 620 ${ys[i]} 0.8"
    else echo "$((1 + i)) swipe 620 ${ys[i]} 20 ${ys[i]} 0.8"; fi
  done
  for t in 4 4.5 5 5.5 6 6.5; do echo "$t tap 600 300"; done
  echo "15 tap 600 300"; echo "16 tap 320 324"; echo "17 tap 320 324"
} >"$work/rankup.txt"

# Runs the game in a window until it quits by itself; prints the child's peak resident set.
peak() {  # peak DRIVER DATA SECONDS [SCRIPT]
  local driver=$1 data=$2 seconds=$3 script=${4:-}
  rm -rf "$work/run"
  [ -n "$data" ] && cp -r "$data" "$work/run"
  local args=("$tolpi" --data-dir "$work/run" --assets "$work/assets" --seed 5 --start-time $start
              --seconds "$seconds" --verbose)
  [ -n "$script" ] && args+=(--script "$script")
  local env=(TOLPI_MEMORY_DRIVER=$driver)  # "default": what the window picks by itself
  [ "$driver" != default ] && env+=(SDL_RENDER_DRIVER=$driver)
  [ "$driver" = software ] && env+=(SDL_FRAMEBUFFER_ACCELERATION=0)
  env "${env[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" python3 - "${args[@]}" <<'PY' 2>"$work/log"
import resource, subprocess, sys
rc = subprocess.run(sys.argv[1:]).returncode
print(f"peak {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024} MB resident (VmHWM), exit {rc}")
PY
  [ "$driver" = default ] && grep -aoE -m1 'window [0-9]+x[0-9]+, renderer [a-z0-9]+' "$work/log"
  grep -a 'texture cache:' "$work/log" | tail -1 || true
  if [ -n "${TOLPI_MEMORY_HEAPTRACK:-}" ]; then
    mkdir -p "$TOLPI_MEMORY_HEAPTRACK"
    rm -rf "$work/run"; [ -n "$data" ] && cp -r "$data" "$work/run"
    env "${env[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
      heaptrack -o "$TOLPI_MEMORY_HEAPTRACK/$driver-$(basename "${script:-story}" .txt)" "${args[@]}" >/dev/null 2>&1 || true
  fi
}
for driver in $drivers; do
  for c in $cases; do
    case $c in
      story) echo "-- first-launch story (14 s from an empty data folder), $driver: $(peak "$driver" "" 14)" ;;
      rankup) echo "-- rank-up (rank 1 to 2, 20 s), $driver: $(peak "$driver" "$work/rank1" 20 "$work/rankup.txt")" ;;
    esac
  done
done
