#!/usr/bin/env bash
# Frames per second while a designer pans continuously: a 200 x 200 map filled with dirt, the
# window as large as the screen, a right-button drag driven by xdotool. The redraw cycle
# sleeps for its pause (kRedrawPauseMs) once per turn, so its turns are counted from outside
# the program as those sleeps, seen by strace. Needs an X display as large as the window (run
# under xvfb-run).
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

start_dirt_map "$width" "$height" 200 200 \
  strace -f --seccomp-bpf -qq -ttt -e trace=clock_nanosleep,nanosleep -o sleeps.txt "$editor"

# A continuous drag to and fro over the middle of the window: a motion every 10 ms, more
# often than frames can come, sent by one xdotool process per second of dragging.
xdotool mousemove $((width / 2)) $((height / 2)) mousedown 3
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
turns=$(awk -v s="$start" -v e="$end" -v pause="$pause" '$2 >= s && $2 <= e && index($0, pause)' \
  sleeps.txt | wc -l)
awk -v n="$turns" -v s="$start" -v e="$end" -v w="$width" -v h="$height" \
  'BEGIN { printf "panning at %d x %d: %.1f frames per second\n", w, h, n / (e - s) }'
