// vortanel-map's speed: check against the editor's load of the same 1000 x 1000 file, and
// render of a 300 x 300 map at 8 pixels a cell against libpng encoding a picture that size.
#include "MapFileCheck.h"
#include "MapPicture.h"
#include "PngEncoder.h"
#include "RatioReporter.h"
#include "RenderCommand.h"
#include "TestMaps.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

std::string folder, bigFile, renderFile, pictureFile;
std::vector<std::vector<uint8_t>> pictureRows; // the 300 x 300 map's picture at 8 pixels

void LoadBig(benchmark::State& state) {
    for (auto _ : state) {
        Map map;
        map.load(bigFile);
        benchmark::DoNotOptimize(map.cells.data());
    }
}

void CheckBig(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(checkMapFile(bigFile));
}

void EncodePng(benchmark::State& state) {
    for (auto _ : state) {
        PngEncoder png;
        png.start(uint32_t(pictureRows[0].size() / 3), uint32_t(pictureRows.size()));
        for (const auto& row : pictureRows)
            png.writeRow(row.data());
        png.finish();
        benchmark::DoNotOptimize(png.bytes.data());
    }
}

void RenderCommand(benchmark::State& state) {
    RenderRequest request{renderFile, pictureFile, 8, std::string(SOURCE_DIR) + "/medias/cases"};
    std::ostringstream errors;
    for (auto _ : state)
        if (renderMap(request, errors) != 0)
            state.SkipWithError(errors.str().c_str());
}

BENCHMARK(LoadBig)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckBig)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderCommand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/vortanel-bench-XXXXXX";
    folder = mkdtemp(pattern);
    bigFile = folder + "/big.xml";
    renderFile = folder + "/render.xml";
    pictureFile = folder + "/render.png";
    Map big = mixedMap(1000, 1000);
    Map forPicture = mixedMap(300, 300);
    if (!big.save(bigFile) || !forPicture.save(renderFile))
        return 1;
    {
        std::ostringstream quiet;
        std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
        ViewOffset offset;
        MapEditor editor(&offset, std::string(SOURCE_DIR) + "/medias/cases/");
        std::cout.rdbuf(out);
        forPicture.load(renderFile);
        MapPicture picture(editor, forPicture, 8);
        picture.draw([](const uint8_t* rgb) { pictureRows.emplace_back(rgb, rgb + 2416 * 3); });
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool met = reporter.printRatios({
        {"CheckBig", "LoadBig", "check 1000 x 1000 / the editor's load of it", 1.3},
        {"RenderCommand", "EncodePng", "render 300 x 300 at 8 / libpng encoding 2416 x 2416", 1.5},
    });
    std::filesystem::remove_all(folder);
    return met ? 0 : 2;
}
