// Cost of rendering a full 1920 x 1080 frame against filling the same target once.
#include "Map.h"
#include "MapEditor.h"
#include "RatioReporter.h"
#include "TestMaps.h"
#include "ViewSurface.h"

#include <iostream>
#include <sstream>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

SDL_Surface* benchSurface() {
    return createViewSurface(surfaceSide(kWidth), surfaceSide(kHeight));
}

struct Scene {
    ViewOffset offset{30, 20};
    MapEditor editor{&offset};
    Map map;
    Scene() {
        map = mixedMap(100, 60);
        editor.setMap(&map);
    }
};

Scene& scene() {
    // Loading the images writes trace lines: keep them out of the report.
    static Scene* instance = [] {
        std::ostringstream quiet;
        std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
        Scene* s = new Scene;
        std::cout.rdbuf(out);
        return s;
    }();
    return *instance;
}

void FillRect(benchmark::State& state) {
    SDL_Surface* target = benchSurface();
    for (auto _ : state)
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_FreeSurface(target);
}

void Render(benchmark::State& state) {
    SDL_Surface* target = benchSurface();
    Scene& s = scene();
    for (auto _ : state)
        s.editor.render(target, kWidth, kHeight);
    SDL_FreeSurface(target);
}

// For information: blitting every visible tile one by one, as the pixels must look.
void BlitOneByOne(benchmark::State& state) {
    SDL_Surface* target = benchSurface();
    Scene& s = scene();
    for (auto _ : state) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        for (int c = 0; c <= kWidth / 48 + 1; ++c)
            for (int r = 0; r <= kHeight / 48 + 1; ++r) {
                int32_t v = s.map.cells[c][r];
                if (v == 0)
                    continue;
                SDL_Rect at = {Sint16(c * 48 - 30), Sint16(r * 48 - 20), 0, 0};
                SDL_UpperBlit(s.editor.tiles[v], nullptr, target, &at);
            }
    }
    SDL_FreeSurface(target);
}

BENCHMARK(FillRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(Render)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlitOneByOne)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool met = reporter.printRatios({
        {"Render", "FillRect", "render 1920 x 1080 / SDL_FillRect of it", 4.0},
        {"BlitOneByOne", "FillRect", "one-by-one blits / SDL_FillRect (for information)", 0},
    });
    return met ? 0 : 2;
}
