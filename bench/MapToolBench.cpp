// vortanel-map's speed: check against the editor's load of the same 1000 x 1000 file, render
// of a 300 x 300 map at 8 pixels a cell against libpng encoding a picture that size, the
// JSON report against the default lines for a 1000 x 1000 map whose every cell is a finding,
// diff of two 1000 x 1000 maps against the editor's load of one, diff of wide rows written
// with references against the same rows written plainly. For the largest map,
// 4096 x 4096: check and render against the open, and the peak memory of a check that prints
// every one of its 16.8 million findings, measured in a child process.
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
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

const std::string kImages = std::string(SOURCE_DIR) + "/" + kMediaFolder;
std::string bigFile, changedFile, renderFile, pictureFile, findingsFile;
std::vector<std::vector<uint8_t>> pictureRows; // the 300 x 300 map's picture at 8 pixels
// The largest map, its picture at one pixel a cell, and a map of as many unknown codes.
std::string hugeFile, hugePicture, unknownCodesFile;
std::vector<std::vector<uint8_t>> hugeRows;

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

// The whole diff command with every change written, of `oldPath` against `newPath`.
double diffAllSeconds(const std::string& oldPath, const std::string& newPath) {
    DiffOptions options;
    options.oldFile = oldPath;
    options.newFile = newPath;
    options.maxFindings = 0;
    std::ostringstream out, errors;
    const double start = processSeconds();
    const int status = diffMapFiles(options, out, errors);
    const double seconds = processSeconds() - start;
    return status == 1 ? seconds : -1;
}

// A 4000 x 50 map, every cell `code`: rows of 4000 cells, all changed against dirt.
std::string wideRowsFile(const std::string& code) {
    std::string rows;
    for (int y = 0; y < 50; ++y) {
        rows += '"';
        for (int x = 0; x < 4000; ++x)
            rows += (x > 0 ? "," : "") + code;
        rows += "\"\n";
    }
    return "<Map Name=\"r\" Width=\"4000\" Height=\"50\" ReadOnly=\"0\">\n<Data>\n" + rows +
           "</Data>\n<Gateways>\"0,0\"</Gateways>\n</Map>\n";
}

std::string dirtRowsFile, plainRowsFile, referencedRowsFile;

// The same changes, the new rows written plainly or with a reference in every cell, which
// places each change by reading the Data text again as TinyXML read it.
struct ReferencedRowsTimes {
    double plain = 1e9, referenced = 1e9;
    ReferencedRowsTimes() {
        for (int turn = 0; turn < 5; ++turn) {
            plain = std::min(plain, diffAllSeconds(dirtRowsFile, plainRowsFile));
            referenced = std::min(referenced, diffAllSeconds(dirtRowsFile, referencedRowsFile));
        }
    }
};

const ReferencedRowsTimes& referencedRowsTimes() {
    static const ReferencedRowsTimes times;
    return times;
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

void LoadHuge(benchmark::State& state) {
    for (auto _ : state) {
        Map map;
        map.load(hugeFile);
        benchmark::DoNotOptimize(map.cells.data());
    }
}

// The command as a build pipeline runs it: default options, the report to /dev/null.
void CheckHuge(benchmark::State& state) {
    const int devNull = open("/dev/null", O_WRONLY);
    CheckOptions options;
    options.files = {hugeFile};
    std::ostringstream errors;
    for (auto _ : state) {
        DescriptorBuffer buffer(devNull);
        std::ostream out(&buffer);
        if (checkMaps(options, out, errors) == 2)
            state.SkipWithError("the map should load");
    }
    close(devNull);
}

void EncodeHugePng(benchmark::State& state) {
    for (auto _ : state) {
        PngEncoder png;
        png.start(uint32_t(hugeRows[0].size() / 3), uint32_t(hugeRows.size()));
        for (const auto& row : hugeRows)
            png.writeRow(row.data());
        png.finish();
        benchmark::DoNotOptimize(png.bytes.data());
    }
}

void renderHuge(benchmark::State& state, int cellSize, long pictureSize) {
    RenderRequest request{hugeFile, hugePicture, cellSize, pictureSize, kImages, {}};
    std::ostringstream errors;
    for (auto _ : state)
        if (renderMap(request, errors) != 0)
            state.SkipWithError(errors.str().c_str());
}

void RenderHugeCell1(benchmark::State& state) {
    renderHuge(state, 1, 0);
}

void RenderHugeSize256(benchmark::State& state) {
    renderHuge(state, 48, 256);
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

void DiffPlainRows(benchmark::State& state) {
    reportTime(state, referencedRowsTimes().plain);
}

void DiffReferencedRows(benchmark::State& state) {
    reportTime(state, referencedRowsTimes().referenced);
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

// The ratios' reporter, which also gives a benchmark's time for the figures that are no ratio.
class SecondsReporter : public RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        RatioReporter::ReportRuns(runs);
    }
    // In the benchmark's unit; 0 when it did not run.
    double secondsOf(const std::string& name) const {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> seconds_;
};

// The peak resident memory, in bytes, of a fresh process (this program, started again) that
// checks `file` with every finding printed to /dev/null, or that only opens it.
size_t peakMemoryOf(const char* what, const std::string& file) {
    // The shell that popen starts would be /proc/self/exe for the command.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' " + what + " '" + file + "'";
    FILE* child = popen(command.c_str(), "r");
    long kilobytes = -1;
    if (child == nullptr || std::fscanf(child, "%ld", &kilobytes) != 1)
        kilobytes = -1;
    if (child != nullptr)
        pclose(child);
    return kilobytes < 0 ? 0 : size_t(kilobytes) * 1024;
}

// In the child: does what is asked, then prints its peak resident memory in kilobytes.
int measuredChild(const std::string& what, const std::string& file) {
    if (what == "--peak-of-check") {
        const int devNull = open("/dev/null", O_WRONLY);
        CheckOptions options;
        options.files = {file};
        options.maxFindings = 0;
        std::ostringstream errors;
        DescriptorBuffer buffer(devNull);
        std::ostream out(&buffer);
        if (checkMaps(options, out, errors) != 1)
            return 1;
    } else {
        Map map;
        map.load(file);
    }
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

// 4096 x 4096 cells, each an unknown code of seven letters: a file the size of the largest
// map the editor writes, whose codes are padded to seven characters.
bool writeUnknownCodesFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "<Map Name=\"n\" Width=\"4096\" Height=\"4096\" ReadOnly=\"1\">\n    <Data>";
    std::string row = "\"Inconnu";
    for (int cell = 1; cell < 4096; ++cell)
        row += ",Inconnu";
    row += "\"\n";
    for (int line = 0; line < 4096; ++line)
        out << row;
    out << "</Data>\n    <Gateways>\"0,0\"</Gateways>\n    <Infos><Goals><Goal Gather=\"0\"/>"
           "</Goals></Infos>\n</Map>\n";
    return bool(out.flush());
}

BENCHMARK(LoadBig)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckBig)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadHuge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CheckHuge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EncodeHugePng)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RenderHugeCell1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RenderHugeSize256)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CheckReportText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(CheckReportJson)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(LoadOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(DiffTwo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(DiffPlainRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(DiffReferencedRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]).rfind("--peak-of-", 0) == 0)
        return measuredChild(argv[1], argv[2]);
    const TempFolder files;
    bigFile = files.file("big.xml");
    changedFile = files.file("changed.xml");
    renderFile = files.file("render.xml");
    pictureFile = files.file("render.png");
    findingsFile = files.file("findings.xml");
    dirtRowsFile = files.write("dirt-rows.xml", wideRowsFile("."));
    plainRowsFile = files.write("plain-rows.xml", wideRowsFile("Stone"));
    referencedRowsFile = files.write("referenced-rows.xml", wideRowsFile("&#x53;tone"));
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
    hugeFile = files.file("huge.xml");
    hugePicture = files.file("huge.png");
    unknownCodesFile = files.file("unknown-codes.xml");
    {
        Map huge = mixedMap(4096, 4096);
        if (!huge.save(hugeFile) || !writeUnknownCodesFile(unknownCodesFile))
            return 1;
        CaptureStdout quiet;
        const TileSet tiles(ImageFolder{kImages, {kImages}}, false);
        huge.load(hugeFile);
        MapPicture picture(tiles, huge, 1);
        const size_t rowBytes = size_t(picture.width()) * 3;
        picture.draw([&](const uint8_t* rgb) { hugeRows.emplace_back(rgb, rgb + rowBytes); });
    }

    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool met = reporter.printRatios({
        {"CheckBig", "LoadBig", "check 1000 x 1000 / the editor's load of it", 1.3},
        {"DiffTwo/iterations:1/manual_time", "LoadOnce/iterations:1/manual_time",
         "diff of two 1000 x 1000 / the editor's load of one", 2.2},
        {"DiffReferencedRows/iterations:1/manual_time", "DiffPlainRows/iterations:1/manual_time",
         "diff, 4000 x 50 all changed: rows with references / plain", 3.0},
        {"RenderCommand", "EncodePng", "render 300 x 300 at 8 / libpng encoding 2416 x 2416", 1.5},
        {"CheckReportJson/iterations:1/manual_time", "CheckReportText/iterations:1/manual_time",
         "check --format=json / default, 1e6 findings", 1.2},
        {"CheckHuge/iterations:3", "LoadHuge/iterations:3",
         "check 4096 x 4096 / the editor's load of it", 1.1},
        {"RenderHugeSize256/iterations:3", "LoadHuge/iterations:3",
         "render --size 256 of 4096 x 4096 / its load (information)", 0},
    });

    // render --cell=1 against the open plus libpng's encoding of the same picture: what the
    // render spends beyond the open, over one encoding.
    const double load = reporter.secondsOf("LoadHuge/iterations:3");
    const double encode = reporter.secondsOf("EncodeHugePng/iterations:3");
    const double render = reporter.secondsOf("RenderHugeCell1/iterations:3");
    if (load > 0 && encode > 0 && render > 0) {
        const double ratio = (render - load) / encode;
        std::printf("%-52s %8.2f %8.2f %s\n", "(render --cell=1 4096 - its load) / libpng encoding",
                    ratio, 1.5, ratio <= 1.5 ? "ok" : "OVER");
        met = met && ratio <= 1.5;
    }
    const double fileSize = double(std::filesystem::file_size(unknownCodesFile));
    const size_t checkPeak = peakMemoryOf("--peak-of-check", unknownCodesFile);
    const size_t openPeak = peakMemoryOf("--peak-of-open", unknownCodesFile);
    const double ratio = double(checkPeak) / fileSize;
    std::printf("%-52s %8.2f %8.2f %s\n", "peak memory, check --max-findings=0 4096 / file", ratio,
                1.5, checkPeak > 0 && ratio <= 1.5 ? "ok" : "OVER");
    std::printf("%-52s %8.2f %8s\n", "peak memory, open of the same file / file (information)",
                double(openPeak) / fileSize, "-");
    std::printf("(file: %.1f MB, check: %.1f MB, open: %.1f MB)\n", fileSize / 1e6,
                double(checkPeak) / 1e6, double(openPeak) / 1e6);
    met = met && checkPeak > 0 && ratio <= 1.5;
    return met ? 0 : 2;
}
