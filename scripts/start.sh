#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor from the folder that holds medias/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVORTANEL_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vortanel-editor
exec build/app/vortanel-editor
