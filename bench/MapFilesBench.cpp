// Speed of Map::load and Map::save against bare TinyXML on the same files, and against
// writing the same bytes with fsync for the largest map; the peak memory of opening a
// 1000 x 1000 and a 4096 x 4096 map, each in a process of its own, against the file's size.
#include "FileReading.h"
#include "Map.h"
#include "MapFileWriter.h"
#include "MapReadPaths.h"
#include "RatioReporter.h"
#include "TempFolder.h"
#include "TestMaps.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <tinyxml.h>
#include <tuple>
#include <unistd.h>

namespace {

std::string folder;
std::string bigFile, smallFile, hugeFile;

// 0: the 3 x 2 example, 1: 1000 x 1000, 2: 4096 x 4096, the largest map the editor makes.
const std::string& fileFor(int which) {
    return which == 2 ? hugeFile : which ? bigFile : smallFile;
}

void TinyXmlLoadFile(benchmark::State& state) {
    for (auto _ : state) {
        TiXmlDocument document(fileFor(state.range(0)));
        benchmark::DoNotOptimize(document.LoadFile());
    }
}

void MapLoad(benchmark::State& state) {
    for (auto _ : state) {
        Map map;
        map.load(fileFor(state.range(0)));
        benchmark::DoNotOptimize(map.cells.data());
    }
}

// The reader before its shortcut: TinyXML parses the whole text (for information).
void MapLoadWholeParse(benchmark::State& state) {
    std::string bytes;
    readRegularFile(fileFor(state.range(0)), bytes, uint64_t(1) << 30);
    for (auto _ : state) {
        Map map;
        loadMapBytes(map, bytes, "bench.xml", nullptr, MapReadPath::kWholeParse);
        benchmark::DoNotOptimize(map.cells.data());
    }
}

// What the disk allows a save: the bytes of the saved file, already in memory, written to a
// new file and flushed.
void WriteBytesSynced(benchmark::State& state) {
    Map map;
    map.load(fileFor(state.range(0)));
    const std::string saved = folder + "/bytes-source.xml";
    map.save(saved);
    std::string bytes;
    readRegularFile(saved, bytes, uint64_t(1) << 30);
    const std::string path = folder + "/bytes-synced.xml";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
}

// The document the writer prints for the benchmark's file, as TinyXML would save it.
void documentFor(int which, TiXmlDocument& document) {
    Map map;
    map.load(fileFor(which));
    buildMapDocument(map, document, map.dataText());
}

void TinyXmlSaveFile(benchmark::State& state) {
    // Built once ahead of the timed loop, so that only SaveFile is measured.
    TiXmlDocument document;
    documentFor(state.range(0), document);
    const std::string path = folder + "/bare.xml";
    for (auto _ : state)
        benchmark::DoNotOptimize(document.SaveFile(path));
}

// The baseline of a save that survives a power cut: TinyXML's SaveFile, then fsync.
void TinyXmlSaveFileSynced(benchmark::State& state) {
    TiXmlDocument document;
    documentFor(state.range(0), document);
    const std::string path = folder + "/bare-synced.xml";
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.SaveFile(path));
        // SaveFile has closed the file, so it is opened again for fsync, which flushes the file's
        // data whichever descriptor asks.
        const int fd = ::open(path.c_str(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
    }
}

void MapSave(benchmark::State& state) {
    Map map;
    map.load(fileFor(state.range(0)));
    const std::string path = folder + "/saved.xml";
    for (auto _ : state)
        benchmark::DoNotOptimize(map.save(path));
}

// A save in place: the target has a second name, so it is rewritten behind a flushed backup
// instead of being replaced by a rename.
void MapSaveInPlace(benchmark::State& state) {
    Map map;
    map.load(fileFor(state.range(0)));
    const std::string path = folder + "/in-place.xml";
    const std::string otherName = folder + "/in-place-link.xml";
    std::filesystem::remove(otherName);
    map.save(path);
    std::filesystem::create_hard_link(path, otherName);
    for (auto _ : state)
        benchmark::DoNotOptimize(map.save(path));
}

BENCHMARK(TinyXmlLoadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXmlLoadFile)->Arg(2)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(MapLoad)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MapLoadWholeParse)->Arg(2)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBytesSynced)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MapSave)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MapLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXmlSaveFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXmlSaveFileSynced)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapSaveInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peak resident size of this process's memory so far (VmHWM), in KiB. Not ru_maxrss:
// that one keeps the peak of the process this one was forked from.
long residentPeak() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    long peak = -1;
    char line[256];
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
            break;
    if (status != nullptr)
        std::fclose(status);
    return peak;
}

// The child's side of the open's peak memory: opens the file and prints how far the
// process's peak resident size rose, in KiB.
int measureOpen(const char* path) {
    const long before = residentPeak();
    Map map;
    map.load(path);
    const long after = residentPeak();
    if (before < 0 || after < 0)
        return 1;
    std::printf("%ld\n", after - before);
    return 0;
}

// The peak memory of opening `path`, in bytes, from a fresh process (this program run again):
// the peak resident size counts every page the open touches, the file's bytes, TinyXML's
// document and the grid, whatever allocates them, and a fresh process carries no peak from
// earlier benchmarks. -1 when it cannot be measured.
double peakOfOpen(const std::string& path) {
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execl("/proc/self/exe", "MapFilesBench", "--measure-open", path.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    char answer[64] = {};
    const ssize_t n = ::read(out[0], answer, sizeof answer - 1);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::atof(answer) * 1024;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--measure-open")
        return measureOpen(argv[2]);
    // In the working folder, not /tmp: a tmpfs would make every fsync free.
    const TempFolder files(".");
    folder = files.path();
    bigFile = files.file("big.xml");
    smallFile = files.file("small.xml");
    hugeFile = files.file("huge.xml");
    if (!mixedMap(1000, 1000).save(bigFile) || !mixedMap(3, 2).save(smallFile) ||
        !mixedMap(4096, 4096).save(hugeFile))
        return 1;

    bool met = runBenchmarks(
        argc, argv,
        {
            {"MapLoad/0", "TinyXmlLoadFile/0", "load, small example / bare LoadFile", 1.5},
            {"MapLoad/1", "TinyXmlLoadFile/1", "load, 1000 x 1000 / bare LoadFile", 1.5},
            {"MapSave/0", "TinyXmlSaveFileSynced/0", "save, small example / SaveFile + fsync", 1.5},
            {"MapSave/1", "TinyXmlSaveFileSynced/1", "save, 1000 x 1000 / SaveFile + fsync", 1.5},
            {"MapLoad/2/iterations:3", "TinyXmlLoadFile/2/iterations:2",
             "open, 4096 x 4096 / bare LoadFile", 0.2},
            {"MapLoadWholeParse/2/iterations:2", "TinyXmlLoadFile/2/iterations:2",
             "open by the whole parse, 4096 x 4096 / LoadFile (information)", 0},
            {"MapSave/2/iterations:3", "WriteBytesSynced/2/iterations:3",
             "save, 4096 x 4096 / same bytes written + fsync", 1.5},
            {"MapSaveInPlace/0", "TinyXmlSaveFileSynced/0",
             "save in place, small / SaveFile + fsync (information)", 0},
            {"MapSaveInPlace/1", "TinyXmlSaveFileSynced/1",
             "save in place, 1000 x 1000 / SaveFile + fsync (information)", 0},
            {"MapSave/0", "TinyXmlSaveFile/0", "save, small example / bare SaveFile (information)",
             0},
            {"MapSave/1", "TinyXmlSaveFile/1", "save, 1000 x 1000 / bare SaveFile (information)",
             0},
        });

    for (const auto& [path, label, target] :
         {std::tuple<std::string, const char*, double>{
              bigFile, "peak memory of the open, 1000 x 1000 / file size", 4.0},
          {hugeFile, "peak memory of the open, 4096 x 4096 / file size", 1.5}}) {
        const double fileSize = double(std::filesystem::file_size(path));
        const double peak = peakOfOpen(path);
        const double ratio = peak / fileSize;
        const bool ok = peak > 0 && ratio <= target;
        std::printf("%-52s %8.2f %8.2f %s\n", label, ratio, target, ok ? "ok" : "OVER");
        std::printf("(file: %.1f MB, peak resident size rose by %.1f MB)\n", fileSize / 1e6,
                    peak / 1e6);
        met = met && ok;
    }
    return met ? 0 : 2;
}
