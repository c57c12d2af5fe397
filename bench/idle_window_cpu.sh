#!/bin/sh
# CPU of an idle `tolpi` window under a virtual X display, from /proc/PID/stat.
# usage: bench/idle_window_cpu.sh PROGRAM [seconds]   (PROGRAM: tolpi or tolpi_testapp)
# Set SDL_RENDER_DRIVER=software to measure the software renderer. TOLPI_DATA=DIR starts from a
# copy of that data folder (else an empty one: the first launch); TOLPI_BENCH_WAIT=S waits S
# seconds after the window appears before measuring (default 2); TOLPI_SCRIPT=FILE is passed on.
# The program's own "first frame presented after N ms" line is printed with its other info lines.
set -e
PROGRAM=$1
SECONDS_MEASURED=${2:-5}
WAIT=${TOLPI_BENCH_WAIT:-2}
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
WORK=$(mktemp -d)
mkdir -p "$WORK/assets"
if [ -n "$TOLPI_DATA" ]; then cp -r "$TOLPI_DATA" "$WORK/data"; fi
set -- --seconds $((SECONDS_MEASURED + WAIT + 1)) --data-dir "$WORK/data" --assets "${TOLPI_ASSETS:-$WORK/assets}"
if [ -n "$TOLPI_SCRIPT" ]; then set -- "$@" --script "$TOLPI_SCRIPT"; fi
START=$(date +%s%N)
# Info lines: the renderer, the frames drawn, and when the first frame was presented.
TOLPI_LOG=${TOLPI_LOG:-info} "$PROGRAM" "$@" 2>"$WORK/log" &
PID=$!
xdotool search --sync --name '^Tolpi$' >/dev/null
SHOWN=$(date +%s%N)
sleep "$WAIT"
HZ=$(getconf CLK_TCK)
T1=$(awk '{print $14 + $15}' /proc/$PID/stat)
sleep "$SECONDS_MEASURED"
T2=$(awk '{print $14 + $15}' /proc/$PID/stat)
PEAK=$(awk '/^VmHWM/ {print int($2 / 1024)}' /proc/$PID/status)
wait $PID
grep 'renderer\|frames drawn\|first frame' "$WORK/log" || true
echo "window: $(( (SHOWN - START) / 1000000 )) ms from start until xdotool finds the window (includes its polling)"
echo "peak: ${PEAK} MB resident (VmHWM) after $((WAIT + SECONDS_MEASURED)) s"
echo "cpu: $(( (T2 - T1) * 100 / (HZ * SECONDS_MEASURED) ))% of one core over ${SECONDS_MEASURED} s"
rm -rf "$WORK"
