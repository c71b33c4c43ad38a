#!/usr/bin/env bash
# A level designer's session on the real editor, driven with xdotool's keyboard and mouse
# only: New (accept the dialog), pick palette entries and paint, Save through the real file
# chooser, quit and confirm; the saved bytes must equal the expected file. Then open that
# file again through the real chooser and check on a screenshot that the tiles are drawn.
# Every step waits for what a person would see before acting (a window with its exact title,
# mapped and viewable; a trace line; a file on disk; a window gone), never for a set time, so
# that a busy machine only makes the session slower.
# Usage: design_session.sh <editor binary> <source folder>   (needs an X display)
set -euo pipefail
editor=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
editor_pid=
clipboard_pid=
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "$clipboard_pid" ] && kill "$clipboard_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
cd "$work"
ln -s "$source/medias" medias
map_file=$work/essai.xml
patience=${E2E_PATIENCE:-120} # seconds that any one fact may take to come true

fail() {
  echo "FAIL: $*" >&2
  # E2E_FAILURE_SHOT names a file to keep a screenshot of the moment it failed in.
  [ -n "${E2E_FAILURE_SHOT:-}" ] && import -window root "$E2E_FAILURE_SHOT" 2>/dev/null
  [ -n "${trace:-}" ] && [ -f "$trace" ] && { echo "-- last trace lines:" >&2; tail -5 "$trace" >&2; }
  if [ -n "$editor_pid" ]; then
    kill -0 "$editor_pid" 2>/dev/null && echo "-- the editor is still running" >&2 ||
      echo "-- the editor has ended" >&2
    echo "-- last lines of its error output:" >&2
    tail -20 "$work"/errors-*.txt >&2 2>/dev/null
  fi
  exit 1
}
# Runs its arguments until they succeed; fails with the message $1 after $patience seconds.
wait_until() {
  local what=$1 deadline=$((SECONDS + patience))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what"
    sleep 0.05
  done
}
# The one mapped and viewable window titled exactly $1, printed; false while there is none.
visible_window() {
  local ids
  ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) || return 1
  [ "$(wc -l <<<"$ids")" -eq 1 ] || return 1
  echo "$ids"
}
window_exists() { xdotool getwindowname "$1" >/dev/null 2>&1; }
no_visible_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
wait_window() {
  local id deadline=$((SECONDS + patience))
  until id=$(visible_window "$1"); do
    [ $SECONDS -lt $deadline ] || fail "no window '$1'"
    sleep 0.05
  done
  echo "$id"
}
# Gives the keyboard to window $1, again until it has it; fails if the window went away.
has_focus() {
  window_exists "$1" || fail "window $1 went away"
  xdotool windowfocus "$1" 2>/dev/null || true
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
focus() { wait_until "window $1 never got the keyboard" has_focus "$1"; }
# How many lines of the trace are exactly $1.
trace_count() { grep -cxF -- "$1" "$trace" || true; }
trace_grew() { [ "$(trace_count "$1")" -gt "$2" ]; }
# Runs the rest of the arguments, then waits for one more trace line $1 than before.
expect_trace() {
  local line=$1 before
  shift
  before=$(trace_count "$line")
  "$@"
  wait_until "no trace line '$line'" trace_grew "$line" "$before"
}

start_editor() {
  trace=$work/trace-$1.txt
  "$editor" >"$trace" 2>"$work/errors-$1.txt" &
  editor_pid=$!
  frame=$(wait_window "Vortanel Editor")
  # The palette is built once the first brush is traced.
  wait_until "the editor did not start" grep -qx "brush 5 selected" "$trace"
  focus "$frame"
  # Without a window manager the frame has no decoration: its client area, 640 x 480, ends
  # at the bottom of the X window, below the menu bar and the toolbar.
  eval "$(xdotool getwindowgeometry --shell "$frame")"
  left=$X
  top=$((Y + HEIGHT - 480))
}
# Screen position of palette entry $1 (two per row, 55 pixels and 5 apart, 5 from the edge).
palette() { echo $((left + 5 + ($1 % 2) * 60 + 27)) $((top + 5 + ($1 / 2) * 60 + 27)); }
# The drawing panel starts at x = 125 in the client area.
panel_left=125
# Position of the centre of map cell ($1, $2) in the drawing panel, then on the screen.
cell_in_panel() { echo $(($1 * 48 + 24)) $(($2 * 48 + 24)); }
cell() { echo $((left + panel_left + $1 * 48 + 24)) $((top + $2 * 48 + 24)); }
# Picks palette entry $1, whose brush is $2: the release over it selects the brush.
pick() {
  xdotool mousemove $(palette "$1")
  expect_trace "brush $2 selected" xdotool click 1
}
# Paints cell ($1, $2): the press is traced with the left button, then the release without.
paint() {
  local px py
  read -r px py <<<"$(cell_in_panel "$1" "$2")"
  xdotool mousemove $(cell "$1" "$2")
  expect_trace "mouse : $px, $py left" xdotool mousedown 1
  expect_trace "mouse : $px, $py" xdotool mouseup 1
}
# The open menu is a window of its own, named after the program.
menu_open() { visible_window "vortanel-editor" >/dev/null; }
# Opens the "Fichier" menu and picks the item $1 places below "&Nouveau".
file_menu() {
  focus "$frame"
  xdotool key alt+f
  wait_until "the Fichier menu did not open" menu_open
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
  wait_until "the Fichier menu did not close" no_visible_window "vortanel-editor"
}
return_closes() {
  no_visible_window "$1" && return 0
  xdotool key Return
  local deadline=$((SECONDS + 2))
  until no_visible_window "$1"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
# Answers the file chooser titled $1 with the path $2, pasted whole so that the chooser's
# completion cannot take characters away while it is typed. Return is pressed once the
# chooser has fetched the pasted text (the clipboard's owner says it served a request).
choose_file() {
  local chooser
  chooser=$(wait_window "$1")
  printf '%s' "$2" | xclip -verbose -quiet -selection clipboard -i >"$work/clipboard.log" 2>&1 &
  clipboard_pid=$!
  wait_until "the clipboard was not ready" grep -q "request number 1" "$work/clipboard.log"
  focus "$chooser"
  xdotool key ctrl+l ctrl+a ctrl+v
  wait_until "the chooser did not fetch the path" grep -q "request number 2" "$work/clipboard.log"
  # The chooser ignores Return while it is still looking at the pasted folder: press it again
  # until the chooser closes.
  wait_until "the chooser '$1' did not close" return_closes "$1"
  kill "$clipboard_pid" 2>/dev/null || true
  clipboard_pid=
}
editor_ended() { ! kill -0 "$editor_pid" 2>/dev/null; }
quit_and_confirm() {
  file_menu 4
  local question
  question=$(wait_window "Quitter Vortanel Editor")
  focus "$question"
  xdotool key alt+o # "Oui"
  wait_until "the editor did not end" editor_ended
  wait "$editor_pid" || fail "the editor ended with an error"
  editor_pid=
}
type_field() { xdotool key ctrl+a && xdotool type "$1"; }

echo "== new map, paint, save, quit"
start_editor 1
file_menu 0
dialog=$(wait_window "Propriétés de la carte")
focus "$dialog"
type_field "Essai"
xdotool key Tab; type_field "8"
xdotool key Tab; type_field "5"
xdotool key Tab; type_field "3"
xdotool key Tab space
wait_window "Vortanel Editor - Essai" >/dev/null
wait_until "no trace of the new map" grep -qx "ouverture de Essai" "$trace"
pick 3 3; paint 1 1   # stone
pick 13 22; paint 3 2 # exit
pick 8 6; paint 7 4   # first stone wall
pick 2 2; paint 0 4   # diamond of random colour
pick 1 0; paint 7 4   # eraser over the wall...
pick 8 6; paint 7 4   # ...and the wall again
file_menu 2           # "Enregistrer": no file yet, so it asks for one
choose_file "Enregistrer la carte" "$map_file"
titled() { [ "$(xdotool getwindowname "$frame" 2>/dev/null)" = "$1" ]; }
wait_until "the title does not name the saved file" titled "Vortanel Editor - Essai - $map_file"
[ -f "$map_file" ] || fail "no file at $map_file"
quit_and_confirm
cmp "$map_file" "$source/tests/data/e2e-expected.xml" || fail "the saved file differs from the expected one"

echo "== open the saved map again"
start_editor 2
file_menu 1
choose_file "Ouvrir une carte" "$map_file"
wait_until "the title does not name the opened file" titled "Vortanel Editor - Essai - $map_file"
xdotool mousemove $((left + 600)) $((top + 470))
# True once cell ($2, $3) of the last screenshot shows image $1 on black.
tile_shown() {
  convert "medias/cases/$1" -background black -alpha remove -alpha off "$work/expected.png"
  read -r x y <<<"$(cell "$2" "$3")"
  convert "$work/screen.png" -crop "48x48+$((x - 24))+$((y - 24))" +repage -alpha off "$work/shown.png"
  differing=$(compare -metric AE -fuzz 2% "$work/shown.png" "$work/expected.png" null: 2>&1 || true)
  [ "$differing" = "0" ]
}
map_shown() {
  import -window root "$work/screen.png" || return 1
  tile_shown mineur.png 0 0 &&    # the gateway cell holds the avatar once loaded
    tile_shown stone.png 1 1 &&
    tile_shown exit.png 3 2 &&
    tile_shown stwall01.png 7 4 &&
    tile_shown indestructible.png 8 0 # the frame right of the map
}
wait_until "the screen does not show the opened map's tiles" map_shown
quit_and_confirm
echo "design session: passed"
