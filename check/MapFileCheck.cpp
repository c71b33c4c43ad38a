#include "MapFileCheck.h"
#include "CheckRules.h"
#include "CheckingObserver.h"
#include "InterruptedSave.h"
#include "Map.h"
#include "MapFileErrors.h"
#include "MapLoadError.h"

#include <new>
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

// A save of the file that did not end and left its backup, placed at the file's start, with
// the backup named. The reader refuses an incomplete file with the same rule: its finding
// names the backup then, rather than a second one being added. An incomplete file without a
// backup is the reader's to tell.
void reportInterruptedSave(const std::string& path, MapFileReport& report, size_t kept) {
    const InterruptedSave found = findInterruptedSave(path);
    if (found.backup.empty())
        return;
    const std::string message =
        "la dernière sauvegarde de ce fichier a été interrompue : sa copie de sécurité est "
        "gardée dans \"" +
        found.backup + "\"";
    if (!report.loaded && !report.findings.empty() &&
        report.findings.front().rule == rules::kInterruptedSave.name) {
        report.findings.front().message = message;
        return;
    }
    if (!report.loaded && report.findings.empty() && found.incomplete)
        return; // the reader's finding is counted, and none is kept
    report.counts.add(MapFileFinding::kError);
    if (kept == 0)
        return;
    report.findings.insert(
        report.findings.begin(),
        {rules::kInterruptedSave.severity, rules::kInterruptedSave.name, 1, 1, 0, 0, message});
    if (report.findings.size() > kept)
        report.findings.pop_back();
}

template <typename Load> MapFileReport check(Load load, size_t kept) {
    try {
        CheckingObserver checker(kept);
        Map map;
        try {
            load(map, checker);
        } catch (const MapLoadError& error) {
            return refused(error.failure, error.cause, error.line, error.column, kept);
        }
        return {true, checker.keptFindings(), checker.counts};
    } catch (const std::bad_alloc&) {
        return refused(LoadFailure::kOutOfMemory, outOfMemoryCause(), 1, 1, kept);
    }
}

} // namespace

MapFileReport checkMapFile(const std::string& path, size_t kept) {
    MapFileReport report =
        check([&](Map& map, CheckingObserver& checker) { map.load(path, &checker); }, kept);
    reportInterruptedSave(path, report, kept);
    return report;
}

MapFileReport checkMapBytes(std::string bytes, const std::string& name, size_t kept) {
    return check(
        [&](Map& map, CheckingObserver& checker) {
            map.loadBytes(std::move(bytes), name, &checker);
        },
        kept);
}
