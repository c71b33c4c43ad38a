#include "CheckCommand.h"

#include "MapFileReader.h"
#include "PrintableText.h"
#include "StandardStreams.h"
#include "ToolInfo.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <unistd.h>

namespace {

// A file refused before the reader could say why; `rule` is one of the reader's own names.
MapFileReport unloadable(const char* rule, std::string message) {
    return {false, {{MapFileFinding::kError, rule, 1, 1, 0, 0, std::move(message)}}};
}

MapFileReport checkStandardInput() {
    std::string bytes;
    const int error = readAll(STDIN_FILENO, bytes, kMaxMapFileBytes);
    if (error != 0)
        return unloadable(error == ENOMEM ? "memoire-insuffisante" : "erreur-systeme",
                          "lecture de l'entrée standard impossible : " +
                              streamFailureReason(error));
    // Over the reader's cap, the bytes read so far are enough for it to refuse the input.
    return checkMapBytes(std::move(bytes), "-");
}

MapFileReport checkOne(const std::string& file) {
    try {
        return file == "-" ? checkStandardInput() : checkMapFile(file);
    } catch (const std::bad_alloc&) {
        return unloadable("memoire-insuffisante", "mémoire insuffisante pour vérifier ce fichier");
    }
}

// Why the report stopped, once its stream went bad.
std::string outputFailure(std::ostream& out) {
    const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
    const int error = buffer != nullptr ? buffer->error() : 0;
    return error != 0 ? streamFailureReason(error) : "erreur d'écriture";
}

int reportWriteFailure(std::ostream& out, std::ostream& errors) {
    errors << kToolName
           << ": impossible d'écrire le rapport sur la sortie standard : " << outputFailure(out)
           << '\n';
    return 2;
}

} // namespace

int checkMaps(const CheckOptions& options, std::ostream& out, std::ostream& errors) {
    const std::unique_ptr<ReportPrinter> printer = makeReportPrinter(options.format, out);
    CheckTotals totals;
    for (const std::string& file : options.files) {
        const MapFileReport report = checkOne(file);
        FindingCounts counts;
        for (const MapFileFinding& finding : report.findings)
            counts.add(finding.severity);
        const size_t limit =
            options.maxFindings == 0 ? report.findings.size() : options.maxFindings;
        printer->printFile({file, report, std::min(limit, report.findings.size()), counts});
        // Out before the next file is read: what is found is never lost to a later failure.
        if (!out.flush())
            return reportWriteFailure(out, errors);
        ++totals.files;
        totals.unloadable += !report.loaded;
        totals.counts.add(counts);
    }
    const bool found = totals.counts.findings() > 0 || (options.strict && totals.counts.notes > 0);
    totals.status = totals.unloadable > 0 ? 2 : found ? 1 : 0;
    printer->printEnd(totals);
    if (!out.flush())
        return reportWriteFailure(out, errors);
    return totals.status;
}
