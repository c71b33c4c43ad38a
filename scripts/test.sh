#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is missing, builds, runs
# every test (GUI tests under a virtual X display), runs the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes the map reader briefly.
# Prints one summary at the end; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
labels=(map view cli gui e2e install build)
# The package test compiles the programs again in a release build of its own: the sanitizer
# round would only repeat it.
normal_only_labels=(package)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

scripts/install-deps.sh

status=0
summary=()
passed_total=0
failed_total=0
# Runs the labels named by $3 (an array's name) in the build folder $2 as round $1; each label
# must have tests.
run_round() {
  local round=$1 folder=$2 line=$1: label log run failed
  local -n round_labels=$3
  shift 3
  for label in "${round_labels[@]}"; do
    log=$logs/$round-$label.txt
    if ! "$@" ctest --test-dir "$folder" -L "^$label\$" --no-tests=error --output-on-failure \
      --timeout 900 2>&1 | tee "$log"; then
      status=1
    fi
    run=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
    failed=$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -1)
    run=${run:-0}
    failed=${failed:-$run}
    [ "$run" -gt 0 ] || { status=1; failed=1; }
    line+=" $label $((run - failed))/$run"
    passed_total=$((passed_total + run - failed))
    failed_total=$((failed_total + failed))
  done
  summary+=("$line")
}

# Every option the suite relies on is given, so that another script's settings of the same
# build folder cannot switch tests off.
echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVORTANEL_BENCH=ON \
  -DVORTANEL_SANITIZE=OFF -DVORTANEL_FUZZ=OFF >/dev/null
cmake --build build -j"$jobs"
all_labels=("${labels[@]}" "${normal_only_labels[@]}")
run_round normal build all_labels

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DVORTANEL_BENCH=OFF \
  -DVORTANEL_SANITIZE=ON -DVORTANEL_FUZZ=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
run_round sanitized build-sanitize labels env ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== fuzz the map reader for 30 s"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTANEL_FUZZ=ON \
  -DVORTANEL_SANITIZE=OFF >/dev/null
cmake --build build-fuzz -j"$jobs"
mkdir "$logs/corpus"
fuzz_line="fuzzing: failed"
# A finding is kept in build-fuzz/ (crash-..., with the fuzzer's whole report above).
if build-fuzz/fuzz/map_load_fuzzer -max_total_time=30 -max_len=8192 -dict=fuzz/map.dict \
  -artifact_prefix=build-fuzz/ "$logs/corpus" fuzz/corpus >"$logs/fuzz.txt" 2>&1; then
  tail -3 "$logs/fuzz.txt"
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$logs/fuzz.txt")
  fuzz_line="fuzzing: ${runs:-?} executions, no finding"
else
  cat "$logs/fuzz.txt"
  fuzz_line="fuzzing: FAILED, input kept in build-fuzz/"
  status=1
  failed_total=$((failed_total + 1))
fi

echo
echo "== summary (tests passed/run per label)"
printf '%s\n' "${summary[@]}" "$fuzz_line"
echo "summary: $passed_total passed, $failed_total failed"
exit $status
