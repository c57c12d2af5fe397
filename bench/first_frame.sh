#!/bin/sh
# Time from process start until the window's first frame is presented, as the program itself
# reports it ("first frame presented after N ms", an info line; the start is the kernel's record of
# the process, in 10 ms clock ticks, so a figure may be up to 10 ms high). One virtual X display
# for every run, so its own start is not counted.
# usage: bench/first_frame.sh PROGRAM ASSETS [runs]   (TOLPI_DATA=DIR: start from a copy of it;
# SDL_RENDER_DRIVER picks the renderer as usual)
set -e
PROGRAM=$1
ASSETS=$2
RUNS=${3:-5}
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
WORK=$(mktemp -d)
i=0
while [ "$i" -lt "$RUNS" ]; do
  rm -rf "$WORK/data"
  if [ -n "$TOLPI_DATA" ]; then cp -r "$TOLPI_DATA" "$WORK/data"; fi
  TOLPI_LOG=info "$PROGRAM" --data-dir "$WORK/data" --assets "$ASSETS" --seconds 1 2>"$WORK/log" || true
  sed -n 's/.*first frame presented after \([0-9]*\) ms.*/\1/p' "$WORK/log" >>"$WORK/ms"
  i=$((i + 1))
done
sort -n "$WORK/ms" | awk '{v[NR] = $1} END {
  if (NR == 0) { print "first frame: not reported"; exit }
  printf "first frame: median %d ms, min %d, max %d over %d runs (after process start)\n", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
rm -rf "$WORK"
