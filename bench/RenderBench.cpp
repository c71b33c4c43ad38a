// Cost of rendering a full 1920 x 1080 frame against filling the same target once.
#include "CaptureStdout.h"
#include "Map.h"
#include "MapEditor.h"
#include "RatioReporter.h"
#include "TestMaps.h"
#include "ViewSurface.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// FillRect, Render and BlitOneByOne all draw on a surface made here, so their ratios compare like
// with like.
UniqueSurface benchSurface() {
    return UniqueSurface(createViewSurface(surfaceSide(kWidth), surfaceSide(kHeight)));
}

// The editor is handed the addresses of offset and map, so a Scene has to stay where it was built.
struct Scene {
    ViewOffset offset{30, 20};
    MapEditor editor{&offset};
    Map map;
    Scene() {
        map = mixedMap(100, 60);
        editor.setMap(&map);
    }
};

// Built on the first call, then shared. Both callers fetch it before their timed loop, so loading
// the images is not measured.
Scene& scene() {
    // Loading the images writes trace lines: keep them out of the report.
    static Scene* instance = [] {
        CaptureStdout quiet;
        return new Scene;
    }();
    return *instance;
}

void FillRect(benchmark::State& state) {
    UniqueSurface target = benchSurface();
    for (auto _ : state)
        SDL_FillRect(target.get(), nullptr, SDL_MapRGB(target->format, 0, 0, 0));
}

void Render(benchmark::State& state) {
    UniqueSurface target = benchSurface();
    Scene& s = scene();
    for (auto _ : state)
        s.editor.render(target.get(), kWidth, kHeight);
}

// For information: blitting every visible tile one by one, as the pixels must look.
void BlitOneByOne(benchmark::State& state) {
    UniqueSurface target = benchSurface();
    Scene& s = scene();
    for (auto _ : state) {
        SDL_FillRect(target.get(), nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        // Columns 0 to 41 and rows 0 to 23: one more than 1920 / 48 = 40 and 1080 / 48 = 22, since
        // the offset uncovers part of another tile.
        for (int c = 0; c <= kWidth / 48 + 1; ++c)
            for (int r = 0; r <= kHeight / 48 + 1; ++r) {
                int32_t v = s.map.cells[c][r];
                if (v == 0)
                    continue;
                // 30 and 20 repeat Scene's offset and must change with it. SDL writes the clipped
                // rectangle back into `at`, hence a fresh one for each tile.
                SDL_Rect at = {Sint16(c * 48 - 30), Sint16(r * 48 - 20), 0, 0};
                SDL_UpperBlit(s.editor.tiles[v], nullptr, target.get(), &at);
            }
    }
}

// The ratios divide times given in each benchmark's own unit, so the units must stay the same.
BENCHMARK(FillRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(Render)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlitOneByOne)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The first two texts must equal the registered benchmark names: printRatios skips a pair it
    // has no time for, and a skipped pair cannot fail the run.
    const bool met = runBenchmarks(
        argc, argv,
        {
            {"Render", "FillRect", "render 1920 x 1080 / SDL_FillRect of it", 4.0},
            {"BlitOneByOne", "FillRect", "one-by-one blits / SDL_FillRect (for information)", 0},
        });
    return met ? 0 : 2;
}
