#!/usr/bin/env bash
# Fuzzes the map reader and the checker with clang's libFuzzer for SECONDS (600 unless told),
# growing the corpus in CORPUS (fuzz/corpus-run/ unless told) from the seeds of fuzz/corpus/.
# TinyXML is compiled into the fuzz target from Debian's own source package (with Debian's
# patches, the security fixes among them) with the fuzzer's instrumentation, so that coverage
# reaches inside the parser. The sources are fetched once with apt into build-fuzz/; when they
# cannot be had (no network, say), the script says so and fuzzes with the packaged library,
# whose inside the fuzzer cannot see. The editor and the other builds keep the packaged
# library. A finding is kept in build-fuzz/ (crash-..., with the fuzzer's report above it).
# With FUZZ_JOBS=N (N > 1), N fuzzing processes share the corpus (libFuzzer's fork mode), for
# long runs; their progress lines ("#runs: cov: ...") then replace the single process's.
# With --build, the script fetches and builds, and does not fuzz (scripts/test.sh builds the
# target while other tests run).
# Usage: [FUZZ_JOBS=N] scripts/fuzz.sh [SECONDS] [CORPUS] | scripts/fuzz.sh --build
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=
if [ "${1:-}" = --build ]; then
  build_only=1
  shift
fi
seconds=${1:-600}
corpus=${2:-fuzz/corpus-run}
package=tinyxml
apt_dir=$PWD/build-fuzz/apt

# The deb-src entry of each archive that holds version $1 of the installed library, as a
# deb822 stanza: the machine's own entry for it (mirror, suite, key), for sources.
source_entries() {
  local uri suite component entry file line
  apt-cache policy libtinyxml-dev | awk -v version="$1" '
    $1 == "***" { here = $2 == version; next }      # the installed version
    $1 !~ /^[0-9]+$/ { here = $1 == version; next } # another version, or a heading
    here && $2 ~ /:\/\// { split($3, suite, "/"); print $2, suite[1], suite[2] }
  ' | sort -u | while read -r uri suite component; do
    entry=$(apt-get indextargets --format '$(SOURCESENTRY)' "Site: $uri" "Release: $suite" \
      "Component: $component" "Created-By: Packages" | head -1)
    file=${entry%:*}
    line=${entry##*:}
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' "$uri" "$suite" "$component"
    case $file in
    *.sources) # the stanza's Signed-By field, on one line or more
      tail -n +"$line" "$file" | awk '/^$/ { exit }
        /^Signed-By:/ { key = 1; print; next } key && /^[ \t]/ { print; next } { key = 0 }' ;;
    ?*) # a one-line entry: its signed-by option
      sed -n "${line}s/.*\[[^]]*signed-by=\([^] ]*\).*/Signed-By: \1/p" "$file" ;;
    esac
    echo
  done
}

# Fetches Debian's source package of the installed TinyXML and unpacks it into build-fuzz/;
# prints the folder. On failure prints the reason and returns 1. Apt runs on a sources list,
# package lists and cache of its own under build-fuzz/apt/: the machine's apt configuration
# and state are left as they are, and no root is needed.
fetch_tinyxml_source() {
  local version folder entries apt
  version=$(dpkg-query -W -f='${source:Version}' libtinyxml-dev 2>/dev/null) ||
    { echo "libtinyxml-dev is not installed"; return 1; }
  folder=build-fuzz/$package-$version
  if [ -f "$folder/tinyxml.cpp" ]; then
    echo "$folder"
    return 0
  fi
  entries=$(source_entries "$version")
  [ -n "$entries" ] || { echo "no archive in the machine's sources holds $package $version"; return 1; }
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
    "$apt_dir/download"
  echo "$entries" >"$apt_dir/sources.list.d/vortanel-deb-src.sources"
  apt=(apt-get -qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
  "${apt[@]}" update >"$apt_dir/update.log" 2>&1 ||
    { echo "apt-get update failed: $(grep -m1 '^[EW]:' "$apt_dir/update.log")"; return 1; }
  (cd "$apt_dir/download" && "${apt[@]}" source --download-only "$package=$version") \
    >"$apt_dir/source.log" 2>&1 ||
    { echo "apt-get source failed: $(grep -m1 '^E:' "$apt_dir/source.log")"; return 1; }
  # Apt checked the files against the archive's signed index; dpkg-source applies Debian's
  # patches while unpacking.
  dpkg-source --no-copy -x "$apt_dir/download/${package}_${version#*:}.dsc" "$folder" \
    >"$apt_dir/unpack.log" 2>&1 && [ -f "$folder/tinyxml.cpp" ] ||
    { rm -rf "$folder"; echo "dpkg-source -x failed: $(tail -1 "$apt_dir/unpack.log")"; return 1; }
  rm -rf "$apt_dir/download" "$apt_dir/lists" "$apt_dir/cache"
  echo "$folder"
}

mkdir -p build-fuzz
if answer=$(fetch_tinyxml_source); then
  tinyxml_source=$PWD/$answer
  echo "fuzz: TinyXML compiled in from Debian's source package in $answer, with its patches:" \
    $(grep -v '^#' "$answer/debian/patches/series" 2>/dev/null)
else
  tinyxml_source=
  echo "fuzz: WARNING: no TinyXML source ($answer); fuzzing with the packaged library," \
    "whose parser the fuzzer cannot see into"
fi
cmake --preset fuzz -DVORTANEL_TINYXML_SOURCE="$tinyxml_source" >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
[ -z "$build_only" ] || exit 0
mkdir -p "$corpus"
parallel=()
[ "${FUZZ_JOBS:-1}" -gt 1 ] && parallel=(-fork="$FUZZ_JOBS")
exec build-fuzz/fuzz/map_load_fuzzer "${parallel[@]}" -max_total_time="$seconds" -max_len=8192 \
  -dict=fuzz/map.dict -artifact_prefix=build-fuzz/ "$corpus" fuzz/corpus
