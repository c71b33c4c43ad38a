#!/usr/bin/env bash
# Starts the editor in folder $1 as program $2, as its desktop entry does, and checks that it
# loads its images: every tile image it traces is in that folder, and the palette shows the
# dirt and the indestructible wall of folder $3 pixel for pixel. Needs an X display.
# Usage: start_installed_editor.sh <start folder> <editor program> <expected images folder>
set -euo pipefail
folder=$1
program=$2
expected_images=$3
work=$(mktemp -d)
editor_pid=
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
patience=${E2E_PATIENCE:-120} # seconds that any one fact may take to come true
trace=$work/trace.txt
fail() {
  echo "FAIL: $*" >&2
  echo "-- trace:" >&2
  tail -30 "$trace" >&2
  echo "-- errors:" >&2
  tail -20 "$work/errors.txt" >&2
  exit 1
}
wait_until() {
  local what=$1 deadline=$((SECONDS + patience))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what"
    kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended ($what)"
    sleep 0.05
  done
}

(cd "$folder" && exec "$program") >"$trace" 2>"$work/errors.txt" &
editor_pid=$!
frame=
window_shown() { frame=$(xdotool search --onlyvisible --name "^Vortanel Editor\$" 2>/dev/null | head -1) && [ -n "$frame" ]; }
wait_until "no editor window" window_shown
# The palette is built once the first brush is traced.
wait_until "the editor did not start" grep -qx "brush 5 selected" "$trace"

traced=0
while read -r image; do
  [ -f "$folder/$image" ] || fail "the editor looks for $image, not in $folder"
  traced=$((traced + 1))
done < <(grep '\.png$' "$trace")
[ "$traced" -ge 14 ] || fail "$traced tile images traced, at least 14 expected"
echo "$traced tile images traced, all in $folder"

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
wait_until "the palette does not show the installed images" palette_loaded
echo "the palette shows the installed images"
