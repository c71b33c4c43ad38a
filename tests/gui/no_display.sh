#!/bin/sh
# Without a display the editor cannot start: it must say so, in French, and end with a
# failure status rather than end in silence.
# Usage: no_display.sh <editor binary>
errors=$(env -u DISPLAY -u WAYLAND_DISPLAY "$1" 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] || { echo "FAIL: the editor ended with status 0 without a display"; exit 1; }
printf '%s\n' "$errors" | grep -q "^vortanel-editor : impossible d'ouvrir l'affichage graphique" ||
  { echo "FAIL: no French word of the missing display; error output was:"; echo "$errors"; exit 1; }
echo "passed: status $status, $(printf '%s\n' "$errors" | grep '^vortanel-editor')"
