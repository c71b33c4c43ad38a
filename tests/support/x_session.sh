# Sourced by the scripts that use the real editor through the X server as a person would: the
# end-to-end session and the benchmarks that pan or sit idle. Set $source_folder (the source
# tree) before sourcing, and $patience (seconds that any one fact may take to come true, 60
# unless set) if need be.
# It makes a working folder, $work, the current folder (with the images' medias/ linked into
# it; HOME points there too), removed at exit with the editor and $helper_pid, if set, ended.
# One X client stays connected for the whole session (see keep_display_up).
# Waits are for facts (a window mapped and viewable with an exact title, the keyboard given,
# a trace line, a menu shown or gone), never for a set time, and each fails the script with
# what it waited for after $patience seconds.
source_folder=$(realpath "$source_folder")
patience=${patience:-60}
work=$(mktemp -d)
editor_pid= # what start_editor started: the editor, or a program that runs it
helper_pid= # another process of the script's own, ended with the session
keeper_pid= # the client that keeps the display up
trace=      # the editor's standard output
# Each step may fail (nothing left to end): under "set -e" a failure would stop the others.
end_session() {
  if [ -n "$editor_pid" ]; then
    pkill -P "$editor_pid" 2>/dev/null || true # the editor, when it runs under another program
    kill "$editor_pid" 2>/dev/null || true
  fi
  if [ -n "$helper_pid" ]; then
    kill "$helper_pid" 2>/dev/null || true
  fi
  if [ -n "$keeper_pid" ]; then
    kill "$keeper_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap end_session EXIT
export HOME=$work GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
cd "$work"
ln -s "$source_folder/medias" medias

# Says what went wrong, with what may explain it, and ends the script. FAILURE_SHOT names a
# file to keep a screenshot of the moment in.
fail() {
  echo "FAIL ($(basename "$0")): $*" >&2
  [ -n "${FAILURE_SHOT:-}" ] && import -window root "$FAILURE_SHOT" 2>/dev/null
  [ -n "$trace" ] && [ -f "$trace" ] && { echo "-- last trace lines:" >&2; tail -n 5 "$trace" >&2; }
  if [ -n "$editor_pid" ]; then
    if kill -0 "$editor_pid" 2>/dev/null; then
      echo "-- the editor is still running" >&2
    elif [ "$BASHPID" = "$$" ]; then
      local status=0
      wait "$editor_pid" || status=$?
      if [ "$status" -gt 128 ] && kill -l "$status" >/dev/null 2>&1; then
        echo "-- the editor has ended: signal $((status - 128)) ($(kill -l "$status"))" >&2
      else
        echo "-- the editor has ended: exit status $status" >&2
      fi
    else
      echo "-- the editor has ended" >&2
    fi
    # "tail -n": the old form "tail -20" refuses several files, and the error output of a
    # second run would never be shown.
    echo "-- last lines of its error output:" >&2
    tail -n 20 "$work"/errors-*.txt >&2 2>/dev/null || true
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

# An X server resets when its last client leaves, unless started with -noreset: between two
# runs of the editor every xdotool call is the last client, and an editor that connects during
# a reset cannot open the display (it ends at once with status 255). A client that stays
# connected for the whole session keeps the server up, whatever options it was started with.
# It says once that it is connected (a line about the property it watches), then waits.
keep_display_up() {
  xprop -root -spy VORTANEL_SESSION >"$work/keeper.txt" 2>&1 &
  keeper_pid=$!
  wait_until "the X server does not answer" keeper_connected
}
keeper_connected() {
  grep -q "^VORTANEL_SESSION" "$work/keeper.txt" && return 0
  kill -0 "$keeper_pid" 2>/dev/null || fail "no X display: $(cat "$work/keeper.txt")"
  return 1
}
keep_display_up

# The value VALUE of the line "constexpr int $2 = VALUE;" in the source file $1 (a path in the
# source folder): numbers that the program and these scripts share.
source_constant() {
  local value
  value=$(sed -n "s/^constexpr int $2 = \([0-9][0-9]*\);.*/\1/p" "$source_folder/$1")
  [ -n "$value" ] || fail "no line \"constexpr int $2 = ...;\" in $1"
  echo "$value"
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
# Waits for the window titled exactly $1 and prints it.
wait_window() {
  local id deadline=$((SECONDS + patience))
  until id=$(visible_window "$1"); do
    [ $SECONDS -lt $deadline ] || fail "no window '$1'"
    sleep 0.05
  done
  echo "$id"
}
# Gives the keyboard to window $1 once; true when it has it. Fails if the window went away.
has_focus() {
  window_exists "$1" || fail "window $1 went away"
  xdotool windowfocus "$1" 2>/dev/null || true
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
# Gives the keyboard to window $1, again until it has it.
focus() { wait_until "window $1 never got the keyboard" has_focus "$1"; }

# How many lines of the trace are exactly $1; whether there is one; whether there are more
# than $2.
trace_count() { grep -cxF -- "$1" "$trace" || true; }
traced() { grep -qxF -- "$1" "$trace"; }
trace_grew() { [ "$(trace_count "$1")" -gt "$2" ]; }
# Runs the rest of the arguments, then waits for one more trace line $1 than before.
expect_trace() {
  local line=$1 before
  shift
  before=$(trace_count "$line")
  "$@"
  wait_until "no trace line '$line'" trace_grew "$line" "$before"
}

# start_editor NAME COMMAND...: runs COMMAND (the editor, or a program that runs it) with its
# output in $work/trace-NAME.txt ($trace) and its errors in $work/errors-NAME.txt, and waits
# until its window, $frame, is up and the palette built (the first brush is traced).
start_editor() {
  local name=$1
  shift
  trace=$work/trace-$name.txt
  "$@" >"$trace" 2>"$work/errors-$name.txt" &
  editor_pid=$!
  # Waited for here rather than in a subshell, so that a failure can tell how the editor
  # ended; an editor that ends before its window shows fails at once.
  wait_until "no window 'Vortanel Editor'" editor_window_shown
  wait_until "the editor did not start" traced "brush 5 selected"
}
editor_window_shown() {
  editor_ended && fail "the editor ended before its window showed"
  frame=$(visible_window "Vortanel Editor")
}
# Whether the editor (or the program that runs it) has ended.
editor_ended() { ! kill -0 "$editor_pid" 2>/dev/null; }

# An open menu is a window of its own, named after the program.
menu_open() { visible_window "vortanel-editor" >/dev/null; }
menu_closed() { no_visible_window "vortanel-editor"; }
# Presses the menu key $1 in the editor's window; true once its menu shows, false when it
# does not within a few seconds (a key sent while the window was busy being resized can be
# lost).
menu_shows() {
  has_focus "$frame" || return 1
  xdotool key "$1"
  local deadline=$((SECONDS + 5))
  until menu_open; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
# Opens the menu of key $1 (alt+f: "Fichier", alt+e: "Edition") and picks the item $2 places
# below its first.
choose_menu_item() {
  wait_until "the menu of $1 did not open" menu_shows "$1"
  for _ in $(seq 1 "$2"); do xdotool key Down; done
  xdotool key Return
  wait_until "the menu of $1 did not close" menu_closed
}
