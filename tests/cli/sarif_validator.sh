#!/usr/bin/env bash
# The SARIF report as GitHub code scanning takes it: the official validator (npm package
# @microsoft/sarif-multitool, with its own Linux binary), run with SARIF's rules and GitHub's,
# finds no error in a report of many kinds of findings, refusals, findings left out and a
# file named by an absolute path. Skipped when npm cannot install the validator here.
# Usage: sarif_validator.sh <vortanel-map> <folder to keep the validator in>
set -euo pipefail
tool=$(realpath "$1")
cache=$2
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v npm >/dev/null || skip "npm is missing, so @microsoft/sarif-multitool cannot be installed"
validator=$cache/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool
if [ ! -x "$validator" ]; then
  mkdir -p "$cache"
  # Another run of this test may be installing it at the same time.
  exec 9>"$cache/.lock"
  flock 9
  if [ ! -x "$validator" ]; then
    timeout 600 npm install --no-audit --no-fund --no-save --prefix "$cache" \
      @microsoft/sarif-multitool >"$cache/npm.log" 2>&1 ||
      skip "npm cannot install @microsoft/sarif-multitool here: $(tail -1 "$cache/npm.log")"
    # Its install script, which makes the binary executable, may not have run.
    [ -f "$validator" ] && chmod u+x "$validator"
  fi
  flock -u 9
  [ -x "$validator" ] || skip "the validator's Linux binary is not in the npm package"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Every rule but the few that need a special file: what the maps hold is said beside them.
# Attributes missing or not numbers, short and long rows, unknown codes, a gateway outside,
# an element twice, one outside <Map>, a comment cutting <Data>, a NUL after the document.
printf '%s\n' '<Map Width="4x" Height="3" ReadOnly="7">' \
  '<Data>"Exit,.,.,.,."' '"Bad1,."<!-- c -->"x"</Data>' '<Data/>' \
  '<Gateways>"9,9"</Gateways>' '<Infos><Goals><Goal Gather="3"/></Goals></Infos>' \
  '</Map>' '<Extra/>' >many.xml
printf '\0' >>many.xml
printf '%s\n' '<Map Name="n" Width="2" Height="4">' '<Data>"Stone,x"</Data>' \
  '<Gateways>"a,b"</Gateways>' '</Map>' >few.xml
printf '<Map Name="n" Width="5000" Height="1"/>' >large.xml
printf '<Map Name="n" Width="-1" Height="1"/>' >negative.xml
printf 'pas une carte' >notxml.xml
: >empty.xml
mkdir folder.xml
printf '<Other/>' >other.xml
maps="many.xml few.xml large.xml negative.xml notxml.xml empty.xml folder.xml other.xml \
  absent.xml $work/few.xml"
status=0
# shellcheck disable=SC2086 # the names are plain words
"$tool" check --format=sarif --max-findings 6 $maps >report.sarif || status=$?
[ "$status" -eq 2 ] || fail "check ended with status $status, 2 expected for the refused files"
rules=$(grep -o '"ruleId":"[a-z-]*"' report.sarif | sort -u | wc -l)
[ "$rules" -ge 18 ] || fail "only $rules rules in the report: the maps no longer find what they should"

"$validator" validate report.sarif --rule-kind "Sarif;Gh" --output validation.sarif \
  --log ForceOverwrite >validator.txt 2>&1 || { cat validator.txt; fail "the validator did not run"; }
# It ends with 0 whatever it finds: its own SARIF log says what.
problems=$(python3 - validation.sarif <<'EOF'
import json, sys
log = json.load(open(sys.argv[1], encoding="utf-8-sig"))
for run in log["runs"]:
    for result in run.get("results", []):
        print(result.get("level", "warning"), result["ruleId"], result["message"].get("text", ""))
EOF
)
[ -z "$problems" ] || echo "$problems"
! grep -q "^error" <<<"$problems" || fail "the validator finds errors (above)"
echo "validator: $rules rules, $(grep -c . <<<"$problems" || true) remarks, no error"
