#!/usr/bin/env bash
# The Debian packages, built from the files git tracks as a clean clone has them: two of them,
# vortanel-map, which needs no graphical toolkit, and vortanel-editor, which depends on it;
# lintian finds nothing at its default level, and nothing about the manual pages even when
# pedantic; the desktop entry and the AppStream file pass their validators, the manual pages,
# English and French, render without warnings, and the programs extracted from the .deb files
# into a temporary root work there: vortanel-map gives the package's version, checks and
# draws a map with the installed images, the editor, started from a folder without images as
# the desktop entry starts it, loads its installed images, and the autopkgtest of
# debian/tests passes on them.
# Usage: check_package.sh <source folder> <folder for the package>
set -euo pipefail
source=$(realpath "$1")
folder=$2
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dh lintian desktop-file-validate appstreamcli man git xvfb-run readelf \
  xdotool import compare identify; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh installs it)"
done
git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  skip "$source is not a git checkout: the package is made of the files git tracks"
missing=$(cd "$source" && dpkg-checkbuilddeps 2>&1) ||
  skip "build dependencies missing (scripts/install-deps.sh installs them): $missing"

root=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$root" "$work"' EXIT

echo "== build the package"
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
mkdir -p "$folder"
"$source/scripts/package.sh" "$folder" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; fail "the package does not build (log above)"; }
architecture=$(dpkg --print-architecture)
deb=$folder/vortanel-editor_${version}_$architecture.deb
tool_deb=$folder/vortanel-map_${version}_$architecture.deb
for package in "$tool_deb" "$deb"; do
  [ -f "$package" ] || fail "no $package"
  echo "$(basename "$package"): $(stat -c %s "$package") bytes, Depends: $(dpkg-deb -f "$package" Depends)"
  [ "$(dpkg-deb -f "$package" Version)" = "$version" ] ||
    fail "$(basename "$package")'s version is not the changelog's"
done

echo "== two packages"
# Each program in its own package; the tile images with vortanel-map, which draws with them.
dpkg -c "$tool_deb" >"$work/tool-files.txt"
dpkg -c "$deb" >"$work/editor-files.txt"
grep -q " \./usr/bin/vortanel-map$" "$work/tool-files.txt" || fail "vortanel-map is not in its package"
grep -q " \./usr/share/vortanel-editor/medias/cases/land.png$" "$work/tool-files.txt" ||
  fail "the tile images are not in vortanel-map's package"
grep -q " \./usr/bin/vortanel-editor$" "$work/editor-files.txt" || fail "the editor is not in its package"
! grep -E " \./usr/(bin/vortanel-map|share/vortanel-editor/medias/cases/.+|share/man/man1/.*)$" \
  "$work/editor-files.txt" || fail "the editor's package holds files of vortanel-map's"
! grep -E " \./usr/(bin/vortanel-editor|share/applications/.+|share/man/man6/.*)$" \
  "$work/tool-files.txt" || fail "vortanel-map's package holds files of the editor's"
# vortanel-map installs without a graphical toolkit; the editor brings it in, of its version.
tool_depends=$(dpkg-deb -f "$tool_deb" Depends)
! grep -Eiq "wx|gtk" <<<"$tool_depends" || fail "vortanel-map depends on a toolkit: $tool_depends"
grep -q "vortanel-map (= $version)" <<<"$(dpkg-deb -f "$deb" Depends)" ||
  fail "vortanel-editor does not depend on vortanel-map $version"
dpkg-deb --fsys-tarfile "$tool_deb" | tar -xO ./usr/bin/vortanel-map >"$work/vortanel-map"
! readelf -d "$work/vortanel-map" | grep -Ei "NEEDED.*(wx|gtk)" ||
  fail "vortanel-map links a toolkit"
echo "vortanel-map: $(grep -c . "$work/tool-files.txt") entries, no toolkit;" \
  "vortanel-editor: $(grep -c . "$work/editor-files.txt") entries"

echo "== lintian"
# Runs lintian on $1 and fails on any error or warning, or on any tag about the manual pages,
# pedantic ones included.
lint() {
  local status=0
  lintian -I --pedantic --fail-on error,warning "$1" >"$work/lintian.txt" 2>&1 || status=$?
  grep -v "^running with root privileges" "$work/lintian.txt" || true
  [ $status -eq 0 ] || fail "lintian reports errors or warnings for $(basename "$1")"
  ! grep -E "^[A-Z]: .*(manpage|manual-page|usr/share/man)" "$work/lintian.txt" ||
    fail "lintian has something to say about the manual pages"
}
# lintian reads the names in a .changes file as Latin-1: from a folder whose path holds other
# letters (the clone's), it would not find the packages. It reads copies in a folder of ours.
mkdir "$work/changes"
cp "${deb%.deb}.changes" "$folder"/*_"${version}"_*.deb "$folder"/*_"${version}"_*.buildinfo \
  "$work/changes/"
lint "$work/changes/$(basename "${deb%.deb}.changes")"
# The source package too, made from the same files, for what lintian checks in debian/.
unpacked=$work/source/vortanel-editor-$version
mkdir -p "$unpacked"
(cd "$source" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$unpacked"
(cd "$work/source" && dpkg-source -b "$(basename "$unpacked")" >/dev/null) || fail "dpkg-source"
lint "$work/source/vortanel-editor_$version.dsc"
echo "lintian: nothing to report"

echo "== extracted package"
dpkg-deb -x "$tool_deb" "$root"
dpkg-deb -x "$deb" "$root"
entry=$root/usr/share/applications/vortanel-editor.desktop
desktop-file-validate "$entry" >"$work/desktop.txt" 2>&1 || { cat "$work/desktop.txt"; fail "desktop-file-validate"; }
! grep -E "(error|warning):" "$work/desktop.txt" || fail "desktop-file-validate complains"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.vortanel.Editor.metainfo.xml" ||
  fail "appstreamcli validate"
grep -qx "Icon=vortanel-editor" "$entry" || fail "the entry does not name the themed icon"
for size in 48 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/vortanel-editor.png
  [ "$(identify -format %wx%h "$icon")" = "${size}x$size" ] || fail "no $size-pixel icon"
done
# The installed images are the source's, all of them.
installed_images=$root/usr/share/vortanel-editor/medias/cases
diff -r "$source/medias/cases" "$installed_images" || fail "the installed images differ from the source's"

# English in the default path, French under fr/.
for page in man1/vortanel-map.1:NAME man6/vortanel-editor.6:NAME fr/man1/vortanel-map.1:NOM \
  fr/man6/vortanel-editor.6:NOM; do
  heading=${page#*:} page=${page%:*}
  file=$root/usr/share/man/$page.gz
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/page.txt" 2>"$work/warnings.txt" ||
    fail "man cannot render $page"
  [ ! -s "$work/warnings.txt" ] || { cat "$work/warnings.txt" >&2; fail "man warns about $page"; }
  grep -q "^$heading" "$work/page.txt" || fail "$page has no $heading section"
  echo "$page: $(wc -l <"$work/page.txt") lines, no warning"
  cp "$work/page.txt" "$work/$(tr / - <<<"$page").txt"
done

echo "== vortanel-map from the extracted package"
tool=$root/usr/bin/vortanel-map
[ "$("$tool" --version)" = "vortanel-map $version" ] ||
  fail "vortanel-map --version prints \"$("$tool" --version)\", the package is $version"
# Every option that the help names, general or per command, is in the manual page.
help=$("$tool" --help; "$tool" check --help 2>/dev/null || true; "$tool" render --help 2>/dev/null || true)
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  for page in man1-vortanel-map.1 fr-man1-vortanel-map.1; do
    grep -q -- "$option" "$work/$page.txt" || fail "the manual page $page does not name $option"
  done
done
cd "$work" # no medias/ here: the images must come from the installed folder
"$tool" check "$source/tests/data/example.xml" >check.txt || { cat check.txt; fail "check"; }
grep -q "1 fichier, 0 constat" check.txt || { cat check.txt; fail "check's count"; }
"$tool" render "$source/tests/data/example.xml" installed.png --cell 8 || fail "render"
[ "$(identify -format %wx%h installed.png)" = "40x32" ] || fail "the picture's size"
"$tool" render "$source/tests/data/example.xml" source.png --cell 8 --images "$source/medias/cases" ||
  fail "render with the source's images"
cmp -s installed.png source.png || fail "the picture differs from one drawn with the source's images"
echo "check and render: passed"

echo "== the editor started as its desktop entry says"
# No working folder of its own: Open and Save as start in the user's home.
! grep -q "^Path=" "$entry" || fail "the desktop entry sets the working folder: $(grep "^Path=" "$entry")"
program=$(sed -n 's/^Exec=//p' "$entry")
[[ "$program" == /* ]] || fail "Exec is not an absolute path"
HOME=$work "$source/tests/support/on_virtual_display.sh" \
  "$source/tests/package/start_installed_editor.sh" "$root$program" "$installed_images" \
  "$source/medias/cases" || fail "the installed editor"

echo "== the autopkgtest on the extracted programs"
# Each test of debian/tests/control, with the extracted programs first in PATH as installed
# ones would be, each in a folder of its own.
tests=$(sed -n 's/^Tests: *//p' "$source/debian/tests/control")
[ -n "$tests" ] || fail "debian/tests/control names no test"
for test in $tests; do
  mkdir "$work/autopkgtest-$test"
  (cd "$work/autopkgtest-$test" &&
    PATH=$root/usr/bin:$PATH AUTOPKGTEST_TMP=$work/autopkgtest-$test HOME=$work \
      "$source/debian/tests/$test") || fail "the autopkgtest $test"
done
echo "package: passed"
