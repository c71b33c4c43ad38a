#!/usr/bin/env bash
# The benchmarks: map file speed and memory, vortanel-map's speed, rendering speed, the paint
# path, frames while panning and the editor's CPU use while idle. Each figure is printed
# beside a baseline measured in the same run, or beside its target where a person feels it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"
editor=build-bench/app/vortanel-editor
status=0
on_screen() { # width height command...
  VIRTUAL_SCREEN=$1x$2 tests/support/on_virtual_display.sh "${@:3}"
}
echo "== map files"
build-bench/bench/map_files_bench --benchmark_min_time=1 || status=1
echo "== vortanel-map"
build-bench/bench/map_tool_bench --benchmark_min_time=1 || status=1
echo "== rendering"
build-bench/bench/render_bench --benchmark_min_time=1 || status=1
echo "== paint path"
on_screen 1920 1080 build-bench/bench/paint_bench || status=1
echo "== frames while panning over the idle redraw pace (targets: 0.90 at 1920 x 1080, 0.85 at 3840 x 2160)"
on_screen 1920 1080 bench/pan_fps.sh "$editor" . 1920 1080 || status=1
on_screen 3840 2160 bench/pan_fps.sh "$editor" . 3840 2160 || status=1
echo "== idle editor"
on_screen 1280 1024 bench/idle_cpu.sh "$editor" . || status=1
on_screen 3840 2160 bench/idle_cpu.sh "$editor" . 3840 2160 || status=1
exit $status
