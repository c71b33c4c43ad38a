#!/usr/bin/env bash
# Frames per second while a designer pans continuously, against the redraw cycle's own pace
# while idle, measured in the same run: a 200 x 200 map filled with dirt, the window as large
# as the screen, first the pointer at rest, then a right-button drag driven by xdotool. The
# redraw cycle sleeps for its pause (kRedrawPauseMs) once per turn, so its turns are counted
# from outside the program as those sleeps, seen by strace. The target for the ratio is 0.90
# up to full HD and 0.85 above, where each frame has four times the pixels. Needs an X display
# as large as the window (run under xvfb-run).
# Usage: pan_fps.sh <editor binary> <source folder> <width> <height> [seconds]
set -euo pipefail
editor=$(realpath "$1")
source_folder=$2
width=$3
height=$4
seconds=${5:-6}
source "$(dirname "$0")/dirt_map_session.sh"
pause_ms=$(source_constant view/SDLPanel.cpp kRedrawPauseMs)
pause="tv_sec=$((pause_ms / 1000)), tv_nsec=$((pause_ms % 1000 * 1000000))}"
target=0.90
[ $((width * height)) -gt $((1920 * 1080)) ] && target=0.85

start_dirt_map "$width" "$height" 200 200 \
  strace -f --seccomp-bpf -qq -ttt -e trace=clock_nanosleep,nanosleep -o sleeps.txt "$editor"

# The idle pace: the same window, the pointer resting over the map.
xdotool mousemove $((width / 2)) $((height / 2))
idle_start=$(date +%s.%N)
sleep "$seconds"
idle_end=$(date +%s.%N)

# A continuous drag to and fro over the middle of the window: a motion every 10 ms, more
# often than frames can come, sent by one xdotool process per second of dragging.
xdotool mousedown 3
to_and_fro=()
for _ in $(seq 50); do to_and_fro+=(mousemove_relative -- 12 7 sleep 0.01); done
for _ in $(seq 50); do to_and_fro+=(mousemove_relative -- -12 -7 sleep 0.01); done
start=$(date +%s.%N)
end_at=$((SECONDS + seconds))
while [ $SECONDS -lt $end_at ]; do
  xdotool "${to_and_fro[@]}"
done
end=$(date +%s.%N)
xdotool mouseup 3
# strace ends with the editor it started.
pkill -P "$editor_pid" || true
wait "$editor_pid" 2>/dev/null || true
editor_pid=
# Turns per second between two moments.
pace() {
  awk -v s="$1" -v e="$2" -v pause="$pause" '$2 >= s && $2 <= e && index($0, pause) { n++ }
    END { printf "%.2f", n / (e - s) }' sleeps.txt
}
idle=$(pace "$idle_start" "$idle_end")
panning=$(pace "$start" "$end")
awk -v p="$panning" -v i="$idle" -v t="$target" -v w="$width" -v h="$height" 'BEGIN {
  printf "panning at %d x %d: %.1f frames per second; idle redraw cycles: %.1f per second\n",
    w, h, p, i
  r = i > 0 ? p / i : 0
  printf "%-52s %8.2f %8.2f %s\n", "panning frames / idle redraw cycles (at least)", r, t,
    (r >= t) ? "ok" : "UNDER"
  exit (r >= t) ? 0 : 2
}'
