// vortanel-map's speed: check against the editor's load of the same 1000 x 1000 file, render
// of a 300 x 300 map at 8 pixels a cell against libpng encoding a picture that size, and the
// JSON report against the default lines for a 1000 x 1000 map whose every cell is a finding,
// and diff of two 1000 x 1000 maps against the editor's load of one.
#include "CaptureStdout.h"
#include "CheckCommand.h"
#include "DiffCommand.h"
#include "MapFileCheck.h"
#include "MapPicture.h"
#include "PngEncoder.h"
#include "RatioReporter.h"
#include "RenderCommand.h"
#include "StandardStreams.h"
#include "TempFolder.h"
#include "TestMaps.h"
#include "TileImages.h"
#include "TileSet.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <time.h>
#include <unistd.h>

namespace {

const std::string kImages = std::string(SOURCE_DIR) + "/" + kMediaFolder;
std::string bigFile, changedFile, renderFile, pictureFile, findingsFile;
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

// The whole diff command, its lines to a string, as a review runs it (the two maps differ in
// one cell of a hundred), and the editor's load of one map: timed in turns, each keeping its
// best CPU time of five, as the reports are.
double diffSeconds() {
    DiffOptions options;
    options.oldFile = bigFile;
    options.newFile = changedFile;
    std::ostringstream out, errors;
    const double start = processSeconds();
    const int status = diffMapFiles(options, out, errors);
    const double seconds = processSeconds() - start;
    return status == 1 ? seconds : -1;
}

double loadSeconds() {
    const double start = processSeconds();
    Map map;
    map.load(bigFile);
    benchmark::DoNotOptimize(map.cells.data());
    return processSeconds() - start;
}

struct DiffTimes {
    double load = 1e9, diff = 1e9;
    DiffTimes() {
        for (int turn = 0; turn < 5; ++turn) {
            load = std::min(load, loadSeconds());
            diff = std::min(diff, diffSeconds());
        }
    }
};

const DiffTimes& diffTimes() {
    static const DiffTimes times;
    return times;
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
    RenderRequest request;
    request.mapFile = renderFile;
    request.pictureFile = pictureFile;
    request.cellSize = 8;
    request.imageFolder = kImages;
    std::ostringstream errors;
    for (auto _ : state)
        if (renderMap(request, errors) != 0)
            state.SkipWithError(errors.str().c_str());
}

// The whole check command, every finding printed, to /dev/null through the program's own
// output buffer; the process's CPU time it took.
double checkReportSeconds(ReportFormat format) {
    const int devNull = open("/dev/null", O_WRONLY);
    CheckOptions options;
    options.files = {findingsFile};
    options.format = format;
    options.maxFindings = 0;
    std::ostringstream errors;
    const double start = processSeconds();
    int status = 0;
    {
        DescriptorBuffer buffer(devNull);
        std::ostream out(&buffer);
        status = checkMaps(options, out, errors);
    }
    const double seconds = processSeconds() - start;
    close(devNull);
    return status == 1 ? seconds : -1;
}

// The default lines and the JSON report are timed in turns, five times each, and each keeps
// its best CPU time: these machines are shared with other work, where wall-clock time, and
// even CPU time in a burst of load, mostly measure the neighbours.
struct ReportTimes {
    double text = 1e9, json = 1e9;
    ReportTimes() {
        for (int turn = 0; turn < 5; ++turn) {
            text = std::min(text, checkReportSeconds(ReportFormat::kText));
            json = std::min(json, checkReportSeconds(ReportFormat::kJson));
        }
    }
};

const ReportTimes& reportTimes() {
    static const ReportTimes times;
    return times;
}

void reportTime(benchmark::State& state, double seconds) {
    for (auto _ : state) {
        if (seconds < 0)
            state.SkipWithError("the map should have findings");
        state.SetIterationTime(seconds);
    }
}

void CheckReportText(benchmark::State& state) {
    reportTime(state, reportTimes().text);
}

void CheckReportJson(benchmark::State& state) {
    reportTime(state, reportTimes().json);
}

void LoadOnce(benchmark::State& state) {
    reportTime(state, diffTimes().load);
}

void DiffTwo(benchmark::State& state) {
    reportTime(state, diffTimes().diff);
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
BENCHMARK(CheckReportText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(CheckReportJson)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(LoadOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(DiffTwo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    const TempFolder files;
    bigFile = files.file("big.xml");
    changedFile = files.file("changed.xml");
    renderFile = files.file("render.xml");
    pictureFile = files.file("render.png");
    findingsFile = files.file("findings.xml");
    Map forPicture = mixedMap(300, 300);
    Map changed = mixedMap(1000, 1000);
    for (int x = 0; x < 1000; ++x)
        for (int y = x % 10; y < 1000; y += 100)
            changed.cells[x][y] = changed.cells[x][y] == kStoneCell ? kDirtCell : kStoneCell;
    if (!mixedMap(1000, 1000).save(bigFile) || !changed.save(changedFile) ||
        !forPicture.save(renderFile) || !writeFindingsFile(findingsFile))
        return 1;
    {
        CaptureStdout quiet; // loading the images writes trace lines
        const TileSet tiles(ImageFolder{kImages, {kImages}}, false);
        forPicture.load(renderFile);
        MapPicture picture(tiles, forPicture, 8);
        picture.draw([](const uint8_t* rgb) { pictureRows.emplace_back(rgb, rgb + 2416 * 3); });
    }

    const bool met = runBenchmarks(
        argc, argv,
        {
            {"CheckBig", "LoadBig", "check 1000 x 1000 / the editor's load of it", 1.3},
            {"DiffTwo/iterations:1/manual_time", "LoadOnce/iterations:1/manual_time",
             "diff of two 1000 x 1000 / the editor's load of one", 2.2},
            {"RenderCommand", "EncodePng", "render 300 x 300 at 8 / libpng encoding 2416 x 2416",
             1.5},
            {"CheckReportJson/iterations:1/manual_time", "CheckReportText/iterations:1/manual_time",
             "check --format=json / default, 1e6 findings", 1.2},
        });
    return met ? 0 : 2;
}
