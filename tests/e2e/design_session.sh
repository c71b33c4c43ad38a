#!/usr/bin/env bash
# A level designer's session on the real editor, driven with xdotool's keyboard and mouse
# only: New (accept the dialog), pick palette entries and paint, Save through the real file
# chooser, quit and confirm; the saved bytes must equal the expected file. Then open that
# file again through the real chooser and check on a screenshot that the tiles are drawn.
# Usage: design_session.sh <editor binary> <source folder>   (needs an X display)
set -euo pipefail
editor=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
editor_pid=
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
cd "$work"
ln -s "$source/medias" medias
map_file=$work/essai.xml

fail() { echo "FAIL: $*" >&2; exit 1; }
wait_window() { timeout 30 xdotool search --sync --name "^$1\$" | head -1 || fail "no window '$1'"; }
focus() { xdotool windowfocus --sync "$1"; sleep 0.3; }

start_editor() {
  "$editor" >"$work/trace-$1.txt" 2>"$work/errors-$1.txt" &
  editor_pid=$!
  frame=$(wait_window "Vortanel Editor")
  sleep 1
  focus "$frame"
  # Without a window manager the frame has no decoration: its client area, 640 x 480, ends
  # at the bottom of the X window, below the menu bar and the toolbar.
  eval "$(xdotool getwindowgeometry --shell "$frame")"
  left=$X
  top=$((Y + HEIGHT - 480))
}
# Screen position of palette entry $1 (two per row, 55 pixels and 5 apart, 5 from the edge).
palette() { echo $((left + 5 + ($1 % 2) * 60 + 27)) $((top + 5 + ($1 / 2) * 60 + 27)); }
# Screen position of the centre of map cell ($1, $2): the drawing panel starts at x = 125.
cell() { echo $((left + 125 + $1 * 48 + 24)) $((top + $2 * 48 + 24)); }
click() { xdotool mousemove "$@" click 1; sleep 0.3; }
# Opens the "Fichier" menu and picks the item $1 places below "&Nouveau".
file_menu() {
  focus "$frame"
  xdotool key alt+f
  sleep 0.6
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
}
choose_file() {
  local chooser
  chooser=$(wait_window "$1")
  sleep 1
  focus "$chooser"
  xdotool key ctrl+l
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  sleep 0.3
  xdotool key Return
}
quit_and_confirm() {
  file_menu 4
  local question
  question=$(wait_window "Quitter Vortanel Editor")
  focus "$question"
  xdotool key alt+y
  for _ in $(seq 1 50); do
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.2
  done
  wait "$editor_pid" || fail "the editor ended with an error"
  editor_pid=
}

echo "== new map, paint, save, quit"
start_editor 1
file_menu 0
dialog=$(wait_window "Propriétés de la carte")
focus "$dialog"
xdotool key ctrl+a; xdotool type "Essai"
xdotool key Tab ctrl+a; xdotool type "8"
xdotool key Tab ctrl+a; xdotool type "5"
xdotool key Tab ctrl+a; xdotool type "3"
xdotool key Tab space
timeout 10 xdotool search --sync --name '^Vortanel Editor - Essai$' >/dev/null || fail "no new map"
click $(palette 3); click $(cell 1 1)   # stone
click $(palette 13); click $(cell 3 2)  # exit
click $(palette 8); click $(cell 7 4)   # first stone wall
click $(palette 2); click $(cell 0 4)   # diamond of random colour
click $(palette 1); click $(cell 7 4)   # eraser over the wall...
click $(palette 8); click $(cell 7 4)   # ...and the wall again
file_menu 2                              # "Enregistrer": no file yet, so it asks for one
choose_file "Enregistrer la carte" "$map_file"
timeout 10 xdotool search --sync --name "^Vortanel Editor - Essai - $map_file\$" >/dev/null ||
  fail "the title does not name the saved file"
quit_and_confirm
cmp "$map_file" "$source/tests/data/e2e-expected.xml" || fail "the saved file differs from the expected one"
grep -q "^brush 2 selected$" "$work/trace-1.txt" || fail "no trace of the diamond brush"

echo "== open the saved map again"
start_editor 2
file_menu 1
choose_file "Ouvrir une carte" "$map_file"
timeout 10 xdotool search --sync --name "^Vortanel Editor - Essai - $map_file\$" >/dev/null ||
  fail "the map was not opened"
xdotool mousemove $((left + 600)) $((top + 470))
sleep 1
import -window root "$work/screen.png"
check_tile() { # image, column, row
  convert "medias/cases/$1" -background black -alpha remove -alpha off "$work/expected.png"
  read -r x y <<<"$(cell "$2" "$3")"
  convert "$work/screen.png" -crop "48x48+$((x - 24))+$((y - 24))" +repage -alpha off "$work/shown.png"
  differing=$(compare -metric AE -fuzz 2% "$work/shown.png" "$work/expected.png" null: 2>&1 || true)
  [ "$differing" = "0" ] || fail "cell ($2, $3) does not show $1 ($differing pixels differ)"
}
check_tile mineur.png 0 0  # the gateway cell holds the avatar once loaded
check_tile stone.png 1 1
check_tile exit.png 3 2
check_tile stwall01.png 7 4
check_tile indestructible.png 8 0  # the frame right of the map
quit_and_confirm
echo "design session: passed"
