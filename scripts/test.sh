#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is missing, builds, runs
# every test (GUI tests under a virtual X display), runs the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes the map reader briefly.
# Prints one summary at the end; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
labels=(files map check view cli gui e2e install build)
# The package test compiles the programs again in a release build of its own, and the saves
# killed at every system call are timing, not memory: the sanitizer round would only repeat them.
normal_only_labels=(package kill)
# Tests that mostly wait (virtual displays, the package's lintian) leave the processors idle:
# ctest runs twice as many at once as there are processors.
test_jobs=$((2 * jobs))
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

scripts/install-deps.sh

status=0
summary=()
passed_total=0
failed_total=0
skipped_total=0
skips=$logs/skips.txt
: >"$skips"
# Runs the labels named by $3 (an array's name) with the test preset $2 as round $1, in one
# ctest run, so that a long test (the package's) runs beside the others instead of after
# them; then counts each label apart. Each label must have tests. A test that says it is
# skipped (GTEST_SKIP, or a script's exit status 77) is counted apart, with its reason, never
# as passed.
run_round() {
  local round=$1 preset=$2 label junit tests results passed failed skipped
  local -n round_labels=$3
  junit=$logs/$round.xml
  tests=$logs/$round-tests.json
  ctest --preset "$preset" --show-only=json-v1 >"$tests"
  if ! ctest --preset "$preset" -L "^($(IFS='|'; echo "${round_labels[*]}"))\$" -j"$test_jobs" \
    --output-junit "$junit" 2>&1 | tee "$logs/$round.txt"; then
    status=1
  fi
  for label in "${round_labels[@]}"; do
    passed=0 failed=0 skipped=0
    if [ -s "$junit" ] && results=$(python3 scripts/ctest-results.py "$junit" "$tests" "$label"); then
      read -r passed failed skipped <<<"$results"
      tail -n +2 <<<"$results" | sed "s/^/$round $label /; s/\t/: /" >>"$skips"
    fi
    [ $((passed + failed + skipped)) -gt 0 ] || failed=1
    [ "$failed" -eq 0 ] || status=1
    summary+=("$(printf '%-9s %-8s %4d passed, %d failed, %d skipped' \
      "$round" "$label" "$passed" "$failed" "$skipped")")
    passed_total=$((passed_total + passed))
    failed_total=$((failed_total + failed))
    skipped_total=$((skipped_total + skipped))
  done
}

# Most of the time is compiling, and many tests mostly wait (virtual displays, the package's
# lintian): the sanitizer build and the fuzz target's build run in the background from the
# start, at a lower priority than the normal build and its tests, so that they take the time
# those leave. Each writes a log of its own, shown when its round begins.
background=()
stop_background() {
  local pid
  for pid in "${background[@]}"; do
    kill -- -"$pid" 2>/dev/null || true
  done
}
trap 'stop_background; rm -rf "$logs"' EXIT
trap 'exit 130' INT TERM
# Starts "$@" in a process group of its own (so that stop_background ends its compilers too),
# at niceness $1, output to the file $2; prints nothing, sets $started to the group's id. Not
# a session of its own: Linux gives each session an equal share of the processors, whatever
# its niceness.
start_background() {
  local niceness=$1 log=$2
  shift 2
  set -m
  nice -n "$niceness" "$@" >"$log" 2>&1 </dev/null &
  started=$!
  set +m
  background+=("$started")
}
# Waits for the background job $1 whose log is $2 and shows that log; a failed build ends
# the command, as a failed build in the foreground does.
finish_background() {
  local pid=$1 log=$2 code=0 others=() other
  wait "$pid" || code=$?
  for other in "${background[@]}"; do
    [ "$other" = "$pid" ] || others+=("$other")
  done
  background=("${others[@]}")
  cat "$log"
  if [ $code -ne 0 ]; then
    echo "test.sh: the build above failed (status $code)" >&2
    exit $code
  fi
}

# The presets (CMakePresets.json) give every option the suite relies on, so that another
# script's settings of the same build folder cannot switch tests off.
start_background 10 "$logs/build-sanitize.txt" \
  bash -c 'cmake --preset sanitize >/dev/null && cmake --build --preset sanitize -j"$1"' - "$jobs"
sanitize_build=$started
start_background 19 "$logs/build-fuzz.txt" scripts/fuzz.sh --build
fuzz_build=$started

echo "== build and test"
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
all_labels=("${labels[@]}" "${normal_only_labels[@]}")
run_round normal default all_labels

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
finish_background "$sanitize_build" "$logs/build-sanitize.txt"
run_round sanitized sanitize labels

echo "== fuzz the map reader for 30 s"
finish_background "$fuzz_build" "$logs/build-fuzz.txt"
# A fresh corpus each time, from the seeds; a finding is kept in build-fuzz/ (crash-..., with
# the fuzzer's whole report above).
if scripts/fuzz.sh 30 "$logs/corpus" >"$logs/fuzz.txt" 2>&1; then
  grep '^fuzz: ' "$logs/fuzz.txt"
  tail -3 "$logs/fuzz.txt"
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$logs/fuzz.txt")
  edges=$(sed -n 's/.*DONE *cov: \([0-9]*\).*/\1/p' "$logs/fuzz.txt")
  fuzz_line="fuzzing: ${runs:-?} executions, ${edges:-?} edges covered, no finding"
  if grep -q '^fuzz: WARNING' "$logs/fuzz.txt"; then
    fuzz_line+=" (TinyXML: the packaged library, not seen into)"
  fi
else
  cat "$logs/fuzz.txt"
  fuzz_line="fuzzing: FAILED (a finding is kept in build-fuzz/, with the report above)"
  status=1
  failed_total=$((failed_total + 1))
fi

echo
echo "== summary (per round and label)"
printf '%s\n' "${summary[@]}" "$fuzz_line"
if [ -s "$skips" ]; then
  echo "skipped, and why:"
  sed 's/^/  /' "$skips"
fi
echo "summary: $passed_total passed, $failed_total failed, $skipped_total skipped"
exit $status
