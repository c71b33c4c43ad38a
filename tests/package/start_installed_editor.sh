#!/usr/bin/env bash
# Starts the installed editor $1 in a folder without images, as a desktop entry without a
# working folder of its own does, and checks that it finds its images beside itself: every
# tile image it traces is a file of the installed folder $2, and the palette shows the dirt and
# the indestructible wall of folder $3 pixel for pixel. Needs an X display.
# Usage: start_installed_editor.sh <editor program> <installed images folder> <expected images>
set -euo pipefail
# The session works in a folder of its own: the paths are made absolute first.
program=$(realpath -s "$1")
installed_images=$(realpath "$2")
expected_images=$(realpath -s "$3")
source_folder=$(dirname "$0")/../..
patience=${E2E_PATIENCE:-120} # seconds that any one fact may take to come true
source "$(dirname "$0")/../support/x_session.sh"

# Runs its arguments, unless the editor has ended: then nothing more will come.
while_running() {
  editor_ended && fail "the editor ended"
  "$@"
}

# The session's folder links the source's images: the editor starts beside it, in a folder
# with no images at all.
elsewhere=$work/ailleurs
mkdir "$elsewhere"
trace=$work/trace-installed.txt
(cd "$elsewhere" && exec "$program") >"$trace" 2>"$work/errors-installed.txt" &
editor_pid=$!
frame=$(wait_until "no editor window" while_running visible_window "Vortanel Editor")
# The palette is built once the first brush is traced.
wait_until "the editor did not start" while_running traced "brush 5 selected"

traced=0
while read -r image; do
  [[ "$image" == "$installed_images/"* ]] || fail "the editor traces $image, not in $installed_images"
  [ -f "$image" ] || fail "the editor traces $image, which is not there"
  traced=$((traced + 1))
done < <(grep '\.png$' "$trace")
[ "$traced" -eq 19 ] || fail "$traced tile images traced, 19 expected"
echo "$traced tile images traced, all from $installed_images"

# Without a window manager the client area, 640 x 480, ends at the bottom of the X window. The
# palette entries are 55 pixels wide, 60 apart, two per row, 5 from the edges.
eval "$(xdotool getwindowgeometry --shell "$frame")"
left=$X
top=$((Y + HEIGHT - 480))
# Both images are opaque.
for image in land.png indestructible.png; do
  convert "$expected_images/$image" -alpha off "$work/expected-$image"
done
# True once the screen shows image $1 within the palette entry $2.
palette_shows() {
  local x=$((left + 5 + ($2 % 2) * 60 + 27)) y=$((top + 5 + ($2 / 2) * 60 + 27)) found
  convert "$work/screen.png" -crop "96x96+$((x - 48))+$((y - 48))" +repage -alpha off "$work/entry.png"
  found=$(compare -metric AE -fuzz 2% -subimage-search "$work/entry.png" "$work/expected-$1" \
    null: 2>&1 || true)
  [ "${found%% *}" = "0" ]
}
palette_loaded() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  palette_shows land.png 4 && palette_shows indestructible.png 12
}
wait_until "the palette does not show the installed images" while_running palette_loaded
no_visible_window "Images manquantes" || fail "the editor says that images are missing"
echo "the palette shows the installed images"
