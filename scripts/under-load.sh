#!/usr/bin/env bash
# Shows that the GUI tests and the end-to-end session pass on a busy machine: two busy loops
# keep both cores occupied while each is run again and again, in the normal and sanitizer
# builds that scripts/test.sh makes (run it first). Prints one line per kind of run.
# Usage: scripts/under-load.sh [runs, 20 by default]
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
display=(tests/support/on_virtual_display.sh)
for folder in build build-sanitize; do
  [ -x "$folder/tests/gui_tests" ] || { echo "missing $folder: run scripts/test.sh first" >&2; exit 2; }
done

busy=()
for _ in 1 2; do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
trap 'kill "${busy[@]}" 2>/dev/null' EXIT

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# Runs the command after $1 (a short name for logs) $runs times and prints how many passed.
repeat() {
  local name=$1 passes=0 log
  shift
  for i in $(seq 1 "$runs"); do
    log=/tmp/under-load-$name-$i.log
    if "${display[@]}" "$@" >"$log" 2>&1; then
      passes=$((passes + 1))
      rm -f "$log"
    else
      echo "run $i of $name failed: $log" >&2
    fi
  done
  echo "$name: $passes/$runs passed under load"
  [ "$passes" -eq "$runs" ] || status=1
}
for folder in build build-sanitize; do
  repeat "e2e-session-$folder" tests/e2e/design_session.sh "$folder/app/vortanel-editor" .
  repeat "gui_tests-shuffled-$folder" "$folder/tests/gui_tests" --gtest_shuffle
done
exit $status
