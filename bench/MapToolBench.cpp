// vortanel-map's speed: check against the editor's load of the same 1000 x 1000 file, render
// of a 300 x 300 map at 8 pixels a cell against libpng encoding a picture that size, and the
// JSON report against the default lines for a 1000 x 1000 map whose every cell is a finding.
#include "CheckCommand.h"
#include "MapFileCheck.h"
#include "MapPicture.h"
#include "PngEncoder.h"
#include "RatioReporter.h"
#include "RenderCommand.h"
#include "StandardStreams.h"
#include "TestMaps.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <time.h>
#include <unistd.h>

namespace {

std::string folder, bigFile, renderFile, pictureFile, findingsFile;
std::vector<std::vector<uint8_t>> pictureRows; // the 300 x 300 map's picture at 8 pixels

double processSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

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
    RenderRequest request{renderFile, pictureFile, 8, 0, std::string(SOURCE_DIR) + "/medias/cases"};
    std::ostringstream errors;
    for (auto _ : state)
        if (renderMap(request, errors) != 0)
            state.SkipWithError(errors.str().c_str());
}

// The whole check command, every finding printed, to /dev/null through the program's own
// output buffer. Timed in the process's CPU time, the best of three runs an iteration: the
// two formats are compared on machines shared with other work, where wall-clock time mostly
// measures the neighbours.
void checkReport(benchmark::State& state, ReportFormat format) {
    const int devNull = open("/dev/null", O_WRONLY);
    CheckOptions options;
    options.files = {findingsFile};
    options.format = format;
    options.maxFindings = 0;
    std::ostringstream errors;
    for (auto _ : state) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const double start = processSeconds();
            DescriptorBuffer buffer(devNull);
            std::ostream out(&buffer);
            if (checkMaps(options, out, errors) != 1)
                state.SkipWithError("the map should have findings");
            best = std::min(best, processSeconds() - start);
        }
        state.SetIterationTime(best);
    }
    close(devNull);
}

void CheckReportText(benchmark::State& state) {
    checkReport(state, ReportFormat::kText);
}

void CheckReportJson(benchmark::State& state) {
    checkReport(state, ReportFormat::kJson);
}

// 1000 x 1000 cells, each an unknown code: a million findings.
bool writeFindingsFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "<Map Name=\"n\" Width=\"1000\" Height=\"1000\" ReadOnly=\"1\">\n    <Data>";
    for (int row = 0; row < 1000; ++row) {
        out << '"';
        for (int cell = 0; cell < 1000; ++cell)
            out << (cell == 0 ? "Nope" : ",Nope");
        out << "\"\n";
    }
    out << "</Data>\n    <Gateways>\"0,0\"</Gateways>\n    <Infos><Goals><Goal Gather=\"0\"/>"
           "</Goals></Infos>\n</Map>\n";
    return bool(out.flush());
}

BENCHMARK(LoadBig)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckBig)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckReportText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(CheckReportJson)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/vortanel-bench-XXXXXX";
    folder = mkdtemp(pattern);
    bigFile = folder + "/big.xml";
    renderFile = folder + "/render.xml";
    pictureFile = folder + "/render.png";
    findingsFile = folder + "/findings.xml";
    Map big = mixedMap(1000, 1000);
    Map forPicture = mixedMap(300, 300);
    if (!big.save(bigFile) || !forPicture.save(renderFile) || !writeFindingsFile(findingsFile))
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
        {"CheckReportJson/iterations:2/manual_time", "CheckReportText/iterations:2/manual_time",
         "check --format=json / default, 1e6 findings", 1.2},
    });
    std::filesystem::remove_all(folder);
    return met ? 0 : 2;
}
