#!/usr/bin/env bash
# CPU time the editor uses while it sits idle for 10 seconds with a map filling its window
# (1280 x 1024 unless told), as a share of one core. Needs an X display as large as the
# window (run under xvfb-run).
# Usage: idle_cpu.sh <editor binary> <source folder> [width height]
set -euo pipefail
editor=$(realpath "$1")
source=$(realpath "$2")
width=${3:-1280}
height=${4:-1024}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
cd "$work"
ln -s "$source/medias" medias

"$editor" >/dev/null 2>&1 &
pid=$!
frame=$(timeout 30 xdotool search --sync --name '^Vortanel Editor$' | head -1)
sleep 1
xdotool windowmove --sync "$frame" 0 0 || true
xdotool windowsize --sync "$frame" "$width" "$height" || true
xdotool windowfocus --sync "$frame"
# New map of 100 x 60 cells (wider and taller than the drawing panel), filled with dirt.
xdotool key alt+f; sleep 0.5; xdotool key Return
dialog=$(timeout 10 xdotool search --sync --name '^Propriétés de la carte$' | head -1)
xdotool windowfocus --sync "$dialog"
xdotool key Tab ctrl+a; xdotool type 100
xdotool key Tab ctrl+a; xdotool type 60
xdotool key Tab Tab space
sleep 1
xdotool windowfocus --sync "$frame"
xdotool key alt+e; sleep 0.5; xdotool key Down Return
xdotool mousemove $((width - 10)) $((height - 24))
sleep 2

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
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
