#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor from the folder that holds medias/.
# It shares build/ with the test command and gives the same options, so that either can run
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVORTANEL_BENCH=ON \
  -DVORTANEL_SANITIZE=OFF -DVORTANEL_FUZZ=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vortanel-editor
exec build/app/vortanel-editor
