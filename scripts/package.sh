#!/usr/bin/env bash
# Builds the Debian packages vortanel-map and vortanel-editor from the files git tracks, as a clean clone has
# them, without the test suite. dpkg-buildpackage writes beside the source folder it runs in,
# so the sources are copied to <folder>/src and the .deb files land in <folder> (build-deb/ by
# default, which git ignores).
# Usage: scripts/package.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build-deb}
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "package.sh: needs the git checkout, which says which files are the sources" >&2
  exit 2
fi
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
rm -rf "$folder/src" "$folder"/vortanel-editor_* "$folder"/vortanel-editor-dbgsym_* \
  "$folder"/vortanel-map_* "$folder"/vortanel-map-dbgsym_*
mkdir "$folder/src"
# Tracked files as they are in the work tree, so that a change is packaged before its commit.
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$folder/src"
# dh builds in parallel only when told how many jobs.
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}"
(cd "$folder/src" && dpkg-buildpackage -us -uc -b)
ls "$folder"/*.deb
