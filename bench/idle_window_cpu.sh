#!/bin/sh
# CPU of an idle `tolpi` window under a virtual X display, from /proc/PID/stat.
# usage: bench/idle_window_cpu.sh PROGRAM [seconds]   (PROGRAM: tolpi or tolpi_testapp)
# Set SDL_RENDER_DRIVER=software to measure the software renderer.
set -e
PROGRAM=$1
SECONDS_MEASURED=${2:-5}
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
WORK=$(mktemp -d)
mkdir -p "$WORK/assets"
"$PROGRAM" --seconds $((SECONDS_MEASURED + 3)) --data-dir "$WORK/data" --assets "${TOLPI_ASSETS:-$WORK/assets}" \
  2>"$WORK/log" &
PID=$!
xdotool search --sync --name '^Tolpi$' >/dev/null
sleep 2
HZ=$(getconf CLK_TCK)
T1=$(awk '{print $14 + $15}' /proc/$PID/stat)
sleep "$SECONDS_MEASURED"
T2=$(awk '{print $14 + $15}' /proc/$PID/stat)
wait $PID
grep 'renderer\|frames drawn' "$WORK/log" || true
echo "cpu: $(( (T2 - T1) * 100 / (HZ * SECONDS_MEASURED) ))% of one core over ${SECONDS_MEASURED} s"
rm -rf "$WORK"
