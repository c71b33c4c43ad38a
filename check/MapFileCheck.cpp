#include "MapFileCheck.h"
#include "CheckRules.h"
#include "CheckingObserver.h"
#include "InterruptedSave.h"
#include "Map.h"
#include "MapFileErrors.h"
#include "MapLoadError.h"

#include <new>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

MapFileReport refused(LoadFailure failure, std::string cause, long line, long column, size_t kept) {
    MapFileReport report;
    const CheckRule rule = loadFailureRule(failure);
    report.counts.add(rule.severity);
    if (kept > 0)
        report.findings.push_back({rule.severity, rule.name, line > 0 ? line : 1,
                                   column > 0 ? column : 1, 0, 0, std::move(cause)});
    return report;
}

MapFileFinding interruptedSaveFinding(const InterruptedSave& found) {
    return {rules::kInterruptedSave.severity,
            rules::kInterruptedSave.name,
            1,
            1,
            0,
            0,
            "la dernière sauvegarde de ce fichier a été interrompue : sa copie de sécurité est "
            "gardée dans \"" +
                found.backup + "\""};
}

// A save of the file that did not end and left its backup, placed at the file's start, with
// the backup named. The reader refuses an incomplete file with the same rule: its finding
// names the backup then, rather than a second one being added. An incomplete file without a
// backup is the reader's to tell.
void reportInterruptedSave(const InterruptedSave& found, MapFileReport& report, size_t kept) {
    if (found.backup.empty())
        return;
    if (!report.loaded && !report.findings.empty() &&
        report.findings.front().rule == rules::kInterruptedSave.name) {
        report.findings.front().message = interruptedSaveFinding(found).message;
        return;
    }
    if (!report.loaded && report.findings.empty() && found.incomplete)
        return; // the reader's finding is counted, and none is kept
    report.counts.add(MapFileFinding::kError);
    if (kept == 0)
        return;
    report.findings.insert(report.findings.begin(), interruptedSaveFinding(found));
    if (report.findings.size() > kept)
        report.findings.pop_back();
}

// The first reading: the report, whole unless the Data text gave more findings than are
// held; then what a second reading needs.
struct FirstReading {
    MapFileReport report;
    std::optional<StreamPlan> plan;
};

template <typename Load> FirstReading readFirst(Load load, size_t kept, size_t held) {
    try {
        // Held findings only matter when more would be handed out.
        CheckingObserver checker(kept, kept > held ? held : kKeepAllFindings);
        Map map;
        try {
            load(map, checker);
        } catch (const MapLoadError& error) {
            return {refused(error.failure, error.cause, error.line, error.column, kept), {}};
        }
        if (checker.overflowed())
            return {{true, {}, checker.counts}, checker.streamPlan(kept)};
        return {{true, checker.keptFindings(), checker.counts}, {}};
    } catch (const std::bad_alloc&) {
        return {refused(LoadFailure::kOutOfMemory, outOfMemoryCause(), 1, 1, kept), {}};
    }
}

// The second reading, handing out every finding. The first one read the same bytes: it
// cannot fail where that one did not, short of memory; the held findings then still go out.
template <typename Load> void readAgain(Load load, StreamPlan plan, FindingOutput& output) {
    CheckingObserver checker(std::move(plan), output);
    try {
        try {
            Map map;
            load(map, checker);
        } catch (const MapLoadError&) {
            checker.finishStream();
        } catch (const std::bad_alloc&) {
            checker.finishStream();
        }
    } catch (const AllFindingsOut&) {
    }
}

MapFileSummary handOut(const MapFileReport& report, FindingOutput& output) {
    output.fileRead(report.loaded);
    for (const MapFileFinding& finding : report.findings)
        output.finding(finding);
    return {report.loaded, report.counts};
}

// The first reading's summary, and what goes out before the second reading's findings: the
// interrupted save (the file was loaded), then the limit those findings leave.
MapFileSummary startSecondReading(const FirstReading& first, const InterruptedSave& found,
                                  size_t kept, FindingOutput& output, StreamPlan& plan) {
    MapFileSummary summary{true, first.report.counts};
    output.fileRead(true);
    if (!found.backup.empty()) {
        summary.counts.add(MapFileFinding::kError);
        if (kept > 0) {
            output.finding(interruptedSaveFinding(found));
            plan.limit = kept - 1;
        }
    }
    return summary;
}

// What tells that a file was replaced or written between two readings.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    bool operator==(const FileVersion& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileVersion versionOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

class CollectedFindings : public FindingOutput {
public:
    std::vector<MapFileFinding> findings;
    void fileRead(bool) override {}
    void finding(const MapFileFinding& finding) override { findings.push_back(finding); }
};

} // namespace

MapFileSummary checkMapFile(const std::string& path, size_t kept, FindingOutput& output,
                            size_t held) {
    const auto load = [&](Map& map, CheckingObserver& checker) { map.load(path, &checker); };
    // A file that changes between the readings is read again from the first, a few times.
    for (int attempt = 1;; ++attempt) {
        const FileVersion version = versionOf(path);
        FirstReading first = readFirst(load, kept, held);
        const InterruptedSave found = findInterruptedSave(path);
        if (!first.plan) {
            reportInterruptedSave(found, first.report, kept);
            return handOut(first.report, output);
        }
        if (!(versionOf(path) == version) && attempt < 3)
            continue;
        StreamPlan plan = std::move(*first.plan);
        const MapFileSummary summary = startSecondReading(first, found, kept, output, plan);
        readAgain(load, std::move(plan), output);
        return summary;
    }
}

MapFileSummary checkMapBytes(std::string bytes, const std::string& name, size_t kept,
                             FindingOutput& output, size_t held) {
    std::string again;
    if (kept > held)
        again = bytes; // the reader changes the bytes it is given
    FirstReading first = readFirst(
        [&](Map& map, CheckingObserver& checker) {
            map.loadBytes(std::move(bytes), name, &checker);
        },
        kept, held);
    if (!first.plan)
        return handOut(first.report, output);
    StreamPlan plan = std::move(*first.plan);
    const MapFileSummary summary = startSecondReading(first, {}, kept, output, plan);
    readAgain([&](Map& map,
                  CheckingObserver& checker) { map.loadBytes(std::move(again), name, &checker); },
              std::move(plan), output);
    return summary;
}

MapFileReport checkMapFile(const std::string& path, size_t kept) {
    CollectedFindings collected;
    const MapFileSummary summary = checkMapFile(path, kept, collected, kKeepAllFindings);
    return {summary.loaded, std::move(collected.findings), summary.counts};
}

MapFileReport checkMapBytes(std::string bytes, const std::string& name, size_t kept) {
    CollectedFindings collected;
    const MapFileSummary summary =
        checkMapBytes(std::move(bytes), name, kept, collected, kKeepAllFindings);
    return {summary.loaded, std::move(collected.findings), summary.counts};
}
