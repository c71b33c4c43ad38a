// vortanel-map's speed: check against the editor's load of the same 1000 x 1000 file, and
// render of a 300 x 300 map at 8 pixels a cell against libpng encoding a picture that size.
#include "CaptureStdout.h"
#include "MapFileCheck.h"
#include "MapPicture.h"
#include "PngEncoder.h"
#include "RatioReporter.h"
#include "RenderCommand.h"
#include "TempFolder.h"
#include "TestMaps.h"
#include "TileImages.h"

#include <sstream>

namespace {

const std::string kImages = std::string(SOURCE_DIR) + "/" + kMediaFolder;
std::string bigFile, renderFile, pictureFile;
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
    RenderRequest request{renderFile, pictureFile, 8, kImages};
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
    const TempFolder files;
    bigFile = files.file("big.xml");
    renderFile = files.file("render.xml");
    pictureFile = files.file("render.png");
    Map forPicture = mixedMap(300, 300);
    if (!mixedMap(1000, 1000).save(bigFile) || !forPicture.save(renderFile))
        return 1;
    {
        CaptureStdout quiet; // loading the images writes trace lines
        ViewOffset offset;
        MapEditor editor(&offset, kImages);
        forPicture.load(renderFile);
        MapPicture picture(editor, forPicture, 8);
        picture.draw([](const uint8_t* rgb) { pictureRows.emplace_back(rgb, rgb + 2416 * 3); });
    }

    const bool met = runBenchmarks(
        argc, argv,
        {
            {"CheckBig", "LoadBig", "check 1000 x 1000 / the editor's load of it", 1.3},
            {"RenderCommand", "EncodePng", "render 300 x 300 at 8 / libpng encoding 2416 x 2416",
             1.5},
        });
    return met ? 0 : 2;
}
