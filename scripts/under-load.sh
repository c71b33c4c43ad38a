#!/usr/bin/env bash
# Shows that the GUI tests and the end-to-end session pass on a busy machine: two busy loops
# keep both cores occupied while each is run again and again, in the normal and sanitizer
# builds that scripts/test.sh makes (run it first). Prints one line per kind of run.
# Usage: scripts/under-load.sh [runs, 20 by default]
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
display=(xvfb-run -a -s "-screen 0 1280x1024x24")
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
report() { # name, passes
  echo "$1: $2/$runs passed under load"
  [ "$2" -eq "$runs" ] || status=1
}
for folder in build build-sanitize; do
  passes=0
  for i in $(seq 1 "$runs"); do
    if "${display[@]}" tests/e2e/design_session.sh "$folder/app/vortanel-editor" . \
      >"/tmp/under-load-e2e-$folder-$i.log" 2>&1; then
      passes=$((passes + 1))
      rm -f "/tmp/under-load-e2e-$folder-$i.log"
    else
      echo "e2e run $i in $folder failed: /tmp/under-load-e2e-$folder-$i.log" >&2
    fi
  done
  report "e2e session ($folder)" $passes

  passes=0
  for i in $(seq 1 "$runs"); do
    if "${display[@]}" "$folder/tests/gui_tests" --gtest_shuffle \
      >"/tmp/under-load-gui-$folder-$i.log" 2>&1; then
      passes=$((passes + 1))
      rm -f "/tmp/under-load-gui-$folder-$i.log"
    else
      echo "gui_tests run $i in $folder failed: /tmp/under-load-gui-$folder-$i.log" >&2
    fi
  done
  report "gui_tests, whole and shuffled ($folder)" $passes
done
exit $status
