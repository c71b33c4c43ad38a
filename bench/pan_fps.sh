#!/usr/bin/env bash
# Frames per second while a designer pans continuously: a 200 x 200 map filled with dirt, the
# window as large as the screen, a right-button drag driven by xdotool. The redraw cycle
# sleeps 33 ms once per turn, so its turns are counted from outside the program as those
# sleeps, seen by strace. Needs an X display as large as the window (run under xvfb-run).
# Usage: pan_fps.sh <editor binary> <source folder> <width> <height> [seconds]
set -euo pipefail
editor=$(realpath "$1")
source=$(realpath "$2")
width=$3
height=$4
seconds=${5:-6}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && pkill -P $pid; rm -rf "$work"' EXIT
export HOME=$work GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
cd "$work"
ln -s "$source/medias" medias

wait_for() { # a command that must come true within 60 s
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || { echo "pan_fps: timed out on: $*" >&2; exit 1; }
    sleep 0.05
  done
}
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window "$1")" ]; }
focused() { xdotool windowfocus "$1" 2>/dev/null; [ "$(xdotool getwindowfocus)" = "$1" ]; }
traced() { grep -qx "$1" trace.txt; }
menu_open() { has_window vortanel-editor; }
menu_closed() { ! has_window vortanel-editor; }
# Presses the menu key $2 in window $1 again until its menu shows.
menu_shows() {
  focused "$1" || return 1
  xdotool key "$2"
  local deadline=$((SECONDS + 3))
  until menu_open; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

strace -f --seccomp-bpf -qq -ttt -e trace=clock_nanosleep,nanosleep -o sleeps.txt \
  "$editor" >trace.txt 2>/dev/null &
pid=$!
wait_for has_window "Vortanel Editor"
frame=$(window "Vortanel Editor")
wait_for traced "brush 5 selected"
xdotool windowmove "$frame" 0 0
xdotool windowsize "$frame" "$width" "$height"
# New map of 200 x 200 cells, then "Remplir de terre".
wait_for menu_shows "$frame" alt+f
xdotool key Return
wait_for menu_closed
wait_for has_window "Propriétés de la carte"
dialog=$(window "Propriétés de la carte")
wait_for focused "$dialog"
xdotool key Tab ctrl+a; xdotool type 200
xdotool key Tab ctrl+a; xdotool type 200
xdotool key Tab Tab space
wait_for traced "ouverture de Sans Nom"
wait_for menu_shows "$frame" alt+e
xdotool key Down Return
wait_for menu_closed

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
pkill -P $pid || true
wait $pid 2>/dev/null || true
pid=
turns=$(awk -v s="$start" -v e="$end" '$2 >= s && $2 <= e && /tv_nsec=33000000/' sleeps.txt | wc -l)
awk -v n="$turns" -v s="$start" -v e="$end" -v w="$width" -v h="$height" \
  'BEGIN { printf "panning at %d x %d: %.1f frames per second\n", w, h, n / (e - s) }'
