// Speed of Map::load and Map::save against bare TinyXML on the same files, and the peak
// heap use of loading a 1000 x 1000 map against the file's size.
#include "Map.h"
#include "MapFileWriter.h"
#include "RatioReporter.h"
#include "TempFolder.h"
#include "TestMaps.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <tinyxml.h>
#include <unistd.h>

// Counting every allocation of the process gives the peak heap use of a load, TinyXML's
// document included.
namespace {
std::atomic<size_t> heapInUse{0}, heapPeak{0};
// The block's usable size is counted, not the size asked for, because countedRelease can read the
// same figure back from the pointer and the two cancel out. malloc(0) may return null, so one byte
// is asked for instead.
void* countedAllocation(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    size_t now = heapInUse += malloc_usable_size(p);
    size_t peak = heapPeak.load();
    // A failed exchange reloads peak, so the loop ends once this thread's total is stored or
    // another thread has stored one at least as high.
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void countedRelease(void* p) {
    if (p != nullptr) {
        heapInUse -= malloc_usable_size(p);
        std::free(p);
    }
}
} // namespace
// These replace the plain, array and sized forms together, so a block counted on allocation is
// also counted on release. Memory that C code takes straight from malloc is not seen.
void* operator new(size_t size) {
    return countedAllocation(size);
}
void* operator new[](size_t size) {
    return countedAllocation(size);
}
void operator delete(void* p) noexcept {
    countedRelease(p);
}
void operator delete[](void* p) noexcept {
    countedRelease(p);
}
void operator delete(void* p, size_t) noexcept {
    countedRelease(p);
}
void operator delete[](void* p, size_t) noexcept {
    countedRelease(p);
}

namespace {

// Filled in by main before runBenchmarks, as the benchmark functions read them.
std::string folder;
std::string bigFile, smallFile;

// The benchmark's argument, which is also the suffix of its name, picks the file: MapLoad/1 loads
// the big one.
const std::string& fileFor(int which) {
    return which ? bigFile : smallFile;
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

// The names in main's list are made from these: function name, slash, argument. A renamed function
// or a changed argument has to be changed there too.
BENCHMARK(TinyXmlLoadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXmlSaveFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXmlSaveFileSynced)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// The exit status is 0 when runBenchmarks and the heap check both pass, 1 when the test maps
// cannot be written, and 2 otherwise.
int main(int argc, char** argv) {
    // In the working folder, not /tmp: a tmpfs would make every fsync free.
    const TempFolder files(".");
    folder = files.path();
    bigFile = files.file("big.xml");
    smallFile = files.file("small.xml");
    if (!mixedMap(1000, 1000).save(bigFile) || !mixedMap(3, 2).save(smallFile))
        return 1;
    const auto fileSize = std::filesystem::file_size(bigFile);

    bool met = runBenchmarks(
        argc, argv,
        {
            {"MapLoad/0", "TinyXmlLoadFile/0", "load, small example / bare LoadFile", 1.5},
            {"MapLoad/1", "TinyXmlLoadFile/1", "load, 1000 x 1000 / bare LoadFile", 1.5},
            {"MapSave/0", "TinyXmlSaveFileSynced/0", "save, small example / SaveFile + fsync", 1.5},
            {"MapSave/1", "TinyXmlSaveFileSynced/1", "save, 1000 x 1000 / SaveFile + fsync", 1.5},
            {"MapSave/0", "TinyXmlSaveFile/0", "save, small example / bare SaveFile (information)",
             0},
            {"MapSave/1", "TinyXmlSaveFile/1", "save, 1000 x 1000 / bare SaveFile (information)",
             0},
        });

    {
        Map map;
        // Drops the peak left by the benchmarks; starting from the current use also keeps the
        // unsigned subtraction below from going under zero.
        heapPeak = heapInUse.load();
        const size_t before = heapInUse;
        map.load(bigFile);
        // For a 10 MB file, a peak 25 MB above the starting use gives 2.5, within the limit of 4.
        const double ratio = double(heapPeak - before) / double(fileSize);
        std::printf("%-52s %8.2f %8.2f %s\n", "peak heap while loading 1000 x 1000 / file size",
                    ratio, 4.0, ratio <= 4.0 ? "ok" : "OVER");
        std::printf("(file: %.1f MB, peak: %.1f MB)\n", fileSize / 1e6, (heapPeak - before) / 1e6);
        met = met && ratio <= 4.0;
    }
    return met ? 0 : 2;
}
