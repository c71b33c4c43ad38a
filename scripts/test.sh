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
# Runs the labels named by $3 (an array's name) with the test preset $2 as round $1; each
# label must have tests. A test that says it is skipped (GTEST_SKIP, or a script's exit status
# 77) is counted apart, with its reason, never as passed.
run_round() {
  local round=$1 preset=$2 label log junit results passed failed skipped
  local -n round_labels=$3
  for label in "${round_labels[@]}"; do
    log=$logs/$round-$label.txt
    junit=$logs/$round-$label.xml
    if ! ctest --preset "$preset" -L "^$label\$" -j"$jobs" --output-junit "$junit" 2>&1 | tee "$log"; then
      status=1
    fi
    passed=0 failed=0 skipped=0
    if [ -s "$junit" ] && results=$(python3 scripts/ctest-results.py "$junit"); then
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

# The presets (CMakePresets.json) give every option the suite relies on, so that another
# script's settings of the same build folder cannot switch tests off.
echo "== build and test"
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
all_labels=("${labels[@]}" "${normal_only_labels[@]}")
run_round normal default all_labels

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
run_round sanitized sanitize labels

echo "== fuzz the map reader for 30 s"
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
