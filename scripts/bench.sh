#!/usr/bin/env bash
# The benchmarks: map file speed and memory, rendering speed, and the editor's CPU use
# while idle. Each figure is printed beside a baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVORTANEL_BENCH=ON \
  -DVORTANEL_SANITIZE=OFF -DVORTANEL_FUZZ=OFF >/dev/null
cmake --build build-bench -j"$(nproc)"
status=0
echo "== map files"
build-bench/bench/map_files_bench --benchmark_min_time=1 || status=1
echo "== rendering"
build-bench/bench/render_bench --benchmark_min_time=1 || status=1
echo "== idle editor"
xvfb-run -a -s "-screen 0 1280x1024x24" bench/idle_cpu.sh build-bench/app/vortanel-editor . || status=1
exit $status
