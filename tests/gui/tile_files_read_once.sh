#!/usr/bin/env bash
# At start-up the editor reads each tile image file once: the map view and the palette share
# one decoding. The files opened are watched with strace until the palette is built.
# Usage: tile_files_read_once.sh <editor binary> <source folder> (under an X display)
set -euo pipefail
editor=$(realpath "$1")
source_folder=$2
command -v strace >/dev/null || { echo "skipped: strace is not installed"; exit 77; }
source "$source_folder/tests/support/x_session.sh"

start_editor startup strace -f -qq -e trace=open,openat -o "$work/opened.txt" "$editor"
# Each tile file of the table, by its trace line: "./medias/cases/<name>".
names=$(sed -n 's|^\./medias/cases/||p' "$trace" | sort -u)
[ -n "$names" ] || fail "no tile image was traced"
status=0
while IFS= read -r name; do
  opened=$(grep -F "cases/$name\"" "$work/opened.txt" | grep -vc ' = -1 ' || true)
  if [ "$opened" -ne 1 ]; then
    echo "FAIL: $name opened $opened times"
    status=1
  fi
done <<<"$names"
[ $status -eq 0 ] && echo "passed: $(wc -l <<<"$names") tile files, each opened once"
exit $status
