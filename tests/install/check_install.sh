#!/usr/bin/env bash
# "cmake --install" to a fresh prefix gives the program, its images, a desktop entry that
# starts it in the folder holding "medias/cases/" with the themed icon, the AppStream
# description, vortanel-map beside it and a manual page for each.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/vortanel-editor" ] || fail "no program"
data=$prefix/share/vortanel-editor
source=$(cd "$(dirname "$0")/../.." && pwd)
# Every image of the source tree's medias/cases/ (tiles and toolbar), and nothing else.
images() { (cd "$1" && find . -name '*.png' | sort); }
expected=$(images "$source/medias/cases")
[ -n "$expected" ] || fail "no images in $source/medias/cases"
installed=$(images "$data/medias/cases")
[ "$installed" = "$expected" ] || fail "the installed images are not those of medias/cases:" \
  "$(diff <(echo "$expected") <(echo "$installed") | grep '^[<>]' | tr '\n' ' ')"
[ -f "$data/medias/cases/pinceau 2.png" ] || fail "toolbar image missing"
entry=$prefix/share/applications/vortanel-editor.desktop
grep -qx "Exec=$prefix/bin/vortanel-editor" "$entry" || fail "Exec does not name the program"
grep -qx "Path=$data" "$entry" || fail "Path is not the images' folder"
grep -qx "Icon=vortanel-editor" "$entry" || fail "Icon does not name the themed icon"
for size in 48x48 128x128 256x256; do
  [ -f "$prefix/share/icons/hicolor/$size/apps/vortanel-editor.png" ] || fail "no $size icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/vortanel-editor.svg" ] || fail "no scalable icon"
[ -f "$prefix/share/metainfo/io.github.vortanel.Editor.metainfo.xml" ] || fail "no AppStream file"
# man finds the pages under the prefix, by name.
for page in 6:vortanel-editor 1:vortanel-map; do
  MANPATH=$prefix/share/man man -w "${page%%:*}" "${page#*:}" >/dev/null 2>&1 ||
    fail "man does not find ${page#*:}(${page%%:*})"
done
# vortanel-map finds the installed images from anywhere.
[ -x "$prefix/bin/vortanel-map" ] || fail "no vortanel-map"
(cd "$prefix" && "$prefix/bin/vortanel-map" render "$source/tests/data/example.xml" carte.png --cell 4) ||
  fail "vortanel-map cannot draw with the installed images"
[ -s "$prefix/carte.png" ] || fail "no picture"
echo "install: passed"
