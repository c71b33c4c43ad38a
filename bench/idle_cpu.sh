#!/usr/bin/env bash
# CPU time the editor uses while it sits idle for 10 seconds with a map filling its window
# (1280 x 1024 unless told), as a share of one core. Needs an X display as large as the
# window (run under xvfb-run).
# Usage: idle_cpu.sh <editor binary> <source folder> [width height]
set -euo pipefail
editor=$(realpath "$1")
source_folder=$2
width=${3:-1280}
height=${4:-1024}
source "$(dirname "$0")/dirt_map_session.sh"

# A map of 100 x 60 cells, wider and taller than the drawing panel, with the pointer resting
# in a corner of the window.
start_dirt_map "$width" "$height" 100 60 "$editor"
xdotool mousemove $((width - 10)) $((height - 24))
sleep 2 # let the last frame of the set-up be drawn before measuring the rest

ticks() { awk '{print $14 + $15}' "/proc/$editor_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep 10
after=$(ticks)
end=$(date +%s.%N)
share=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "%.1f", 100 * t / hz / (e - s) }')
[ -n "${SCREENSHOT:-}" ] && import -window root "$SCREENSHOT"
echo "idle CPU with a map filling ${width} x ${height}: ${share} % of one core (target: at most 10 %)"
