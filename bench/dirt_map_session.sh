# Sourced, with $source_folder set, by the benchmarks that use the real editor: a working folder beside the images,
# waits for facts, and a window of a given size holding a new map filled with dirt.
# After `start_dirt_map`, $pid is the process started and $frame the editor's window.
source_folder=$(realpath "$source_folder")
work=$(mktemp -d)
pid=
# Ends what was started (and the editor, when it runs under another program), then cleans.
trap '[ -n "$pid" ] && { pkill -P $pid; kill $pid; } 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
cd "$work"
ln -s "$source_folder/medias" medias

wait_for() { # a command that must come true within 60 s
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || { echo "$(basename "$0"): timed out on: $*" >&2; exit 1; }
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

# start_dirt_map WIDTH HEIGHT COLUMNS ROWS COMMAND...: runs COMMAND (the editor, or a program
# that starts it), sizes its window, makes a new map of COLUMNS x ROWS cells and fills it.
start_dirt_map() {
  local width=$1 height=$2 columns=$3 rows=$4 dialog
  shift 4
  "$@" >trace.txt 2>/dev/null &
  pid=$!
  wait_for has_window "Vortanel Editor"
  frame=$(window "Vortanel Editor")
  wait_for traced "brush 5 selected"
  xdotool windowmove "$frame" 0 0
  xdotool windowsize "$frame" "$width" "$height"
  wait_for menu_shows "$frame" alt+f
  xdotool key Return
  wait_for menu_closed
  wait_for has_window "Propriétés de la carte"
  dialog=$(window "Propriétés de la carte")
  wait_for focused "$dialog"
  xdotool key Tab ctrl+a; xdotool type "$columns"
  xdotool key Tab ctrl+a; xdotool type "$rows"
  xdotool key Tab Tab space
  wait_for traced "ouverture de Sans Nom"
  wait_for menu_shows "$frame" alt+e # "Remplir de terre"
  xdotool key Down Return
  wait_for menu_closed
}
