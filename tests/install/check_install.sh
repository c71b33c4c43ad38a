#!/usr/bin/env bash
# "cmake --install" to a fresh prefix gives the program, its images, a desktop entry with the
# themed icon that leaves the working folder alone (Open and Save as start in the user's home),
# the AppStream description, vortanel-map beside it and a manual page for each, in English
# and in French.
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
! grep -q "^Path=" "$entry" || fail "the entry sets the working folder: $(grep "^Path=" "$entry")"
grep -qx "Icon=vortanel-editor" "$entry" || fail "Icon does not name the themed icon"
for size in 48x48 128x128 256x256; do
  [ -f "$prefix/share/icons/hicolor/$size/apps/vortanel-editor.png" ] || fail "no $size icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/vortanel-editor.svg" ] || fail "no scalable icon"
[ -f "$prefix/share/metainfo/io.github.vortanel.Editor.metainfo.xml" ] || fail "no AppStream file"
# man finds the pages under the prefix, by name: English by default, French for a French
# reader.
for page in 6:vortanel-editor 1:vortanel-map; do
  section=${page%%:*} name=${page#*:}
  found=$(MANPATH=$prefix/share/man man -L C -w "$section" "$name" 2>/dev/null) ||
    fail "man does not find $name($section)"
  [ "$found" = "$prefix/share/man/man$section/$name.$section" ] || fail "$name($section) in English is $found"
  grep -q "^\.SH NAME" "$found" || fail "$found is not in English"
  french=$prefix/share/man/fr/man$section/$name.$section
  [ "$(MANPATH=$prefix/share/man man -L fr -w "$section" "$name" 2>/dev/null)" = "$french" ] ||
    fail "man does not find $name($section) in French"
  grep -q "^\.SH NOM" "$french" || fail "$french is not in French"
done
# vortanel-map finds the installed images from anywhere.
[ -x "$prefix/bin/vortanel-map" ] || fail "no vortanel-map"
(cd "$prefix" && "$prefix/bin/vortanel-map" render "$source/tests/data/example.xml" carte.png --cell 4) ||
  fail "vortanel-map cannot draw with the installed images"
[ -s "$prefix/carte.png" ] || fail "no picture"
echo "install: passed"
