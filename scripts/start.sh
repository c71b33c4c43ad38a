#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor from the folder that holds medias/.
# It shares build/ with the test command through the same preset, so that either can run
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target vortanel-editor
exec build/app/vortanel-editor
