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
source_folder=$2
patience=${E2E_PATIENCE:-120} # seconds that any one fact may take to come true
source "$(dirname "$0")/../support/x_session.sh"
map_file=$work/essai.xml

# Where things are in the window, from the numbers the program is built with.
layout=app/WindowLayout.h
columns=$(source_constant $layout kPaletteColumns)
side=$(source_constant $layout kPaletteEntrySide)
spacing=$(source_constant $layout kPaletteSpacing)
client_height=$(source_constant $layout kStartClientHeight)
tile=$(source_constant view/TileImages.h kTileSize)
pitch=$((side + spacing))
# The drawing panel starts right of the palette's columns and the spacing around them.
panel_left=$((columns * pitch + spacing))

# Starts editor run $1 and gives it the keyboard; $left and $top are then the screen position
# of its client area.
open_editor() {
  start_editor "$1" "$editor"
  focus "$frame"
  # Without a window manager the frame has no decoration: its client area ends at the bottom
  # of the X window, below the menu bar and the toolbar.
  eval "$(xdotool getwindowgeometry --shell "$frame")"
  left=$X
  top=$((Y + HEIGHT - client_height))
}
# Screen position of the centre of palette entry $1 (entries fill the columns row by row).
palette() {
  echo $((left + spacing + ($1 % columns) * pitch + side / 2)) \
    $((top + spacing + ($1 / columns) * pitch + side / 2))
}
# Position of the centre of map cell ($1, $2) in the drawing panel, then on the screen.
cell_in_panel() { echo $(($1 * tile + tile / 2)) $(($2 * tile + tile / 2)); }
cell() {
  local x y
  read -r x y <<<"$(cell_in_panel "$1" "$2")"
  echo $((left + panel_left + x)) $((top + y))
}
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
# Picks the item $1 places below "&Nouveau" in the "Fichier" menu.
file_menu() { choose_menu_item alt+f "$1"; }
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
  helper_pid=$!
  wait_until "the clipboard was not ready" grep -q "request number 1" "$work/clipboard.log"
  focus "$chooser"
  xdotool key ctrl+l ctrl+a ctrl+v
  wait_until "the chooser did not fetch the path" grep -q "request number 2" "$work/clipboard.log"
  # The chooser ignores Return while it is still looking at the pasted folder: press it again
  # until the chooser closes.
  wait_until "the chooser '$1' did not close" return_closes "$1"
  kill "$helper_pid" 2>/dev/null || true
  helper_pid=
}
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
open_editor 1
file_menu 0
dialog=$(wait_window "Propriétés de la carte")
focus "$dialog"
type_field "Essai"
xdotool key Tab; type_field "8"
xdotool key Tab; type_field "5"
xdotool key Tab; type_field "3"
xdotool key Tab space
wait_window "Vortanel Editor - Essai" >/dev/null
wait_until "no trace of the new map" traced "ouverture de Essai"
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
cmp "$map_file" "$source_folder/tests/data/e2e-expected.xml" || fail "the saved file differs from the expected one"

echo "== open the saved map again"
open_editor 2
file_menu 1
choose_file "Ouvrir une carte" "$map_file"
wait_until "the title does not name the opened file" titled "Vortanel Editor - Essai - $map_file"
xdotool mousemove $((left + 600)) $((top + 470)) # away from the cells compared
# True once cell ($2, $3) of the last screenshot shows image $1 on black.
tile_shown() {
  convert "medias/cases/$1" -background black -alpha remove -alpha off "$work/expected.png"
  read -r x y <<<"$(cell "$2" "$3")"
  convert "$work/screen.png" -crop "${tile}x$tile+$((x - tile / 2))+$((y - tile / 2))" +repage \
    -alpha off "$work/shown.png"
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
