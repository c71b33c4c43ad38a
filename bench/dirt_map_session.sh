# Sourced, with $source_folder set, by the benchmarks that use the real editor: the session
# of tests/support/x_session.sh, and a window of a given size holding a new map filled with
# dirt. After `start_dirt_map`, $editor_pid is the process started and $frame the editor's
# window.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/x_session.sh"

# start_dirt_map WIDTH HEIGHT COLUMNS ROWS COMMAND...: runs COMMAND (the editor, or a program
# that starts it), sizes its window, makes a new map of COLUMNS x ROWS cells and fills it.
start_dirt_map() {
  local width=$1 height=$2 columns=$3 rows=$4 dialog
  shift 4
  start_editor dirt "$@"
  xdotool windowmove "$frame" 0 0
  xdotool windowsize "$frame" "$width" "$height"
  choose_menu_item alt+f 0 # "Nouveau"
  dialog=$(wait_window "Propriétés de la carte")
  focus "$dialog"
  xdotool key Tab ctrl+a; xdotool type "$columns"
  xdotool key Tab ctrl+a; xdotool type "$rows"
  xdotool key Tab Tab space
  wait_until "no new map" traced "ouverture de Sans Nom"
  choose_menu_item alt+e 1 # "Remplir de terre"
}
