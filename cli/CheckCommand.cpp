#include "CheckCommand.h"

#include "CheckRules.h"
#include "MapFileReader.h"
#include "PrintableText.h"
#include "StandardStreams.h"
#include "ToolInfo.h"

#include <cerrno>
#include <new>
#include <unistd.h>

namespace {

// A file refused before the reader could say why; `rule` is one of the reader's own names.
MapFileReport unloadable(const char* rule, std::string message) {
    MapFileReport report{
        false, {{MapFileFinding::kError, rule, 1, 1, 0, 0, std::move(message)}}, {}};
    report.counts.add(MapFileFinding::kError);
    return report;
}

// The reader's rule for a standard input that cannot be read: a folder given as standard
// input is no file, as when it is named.
const char* readFailureRule(int error) {
    switch (error) {
    case ENOMEM:
        return "memoire-insuffisante";
    case EISDIR:
        return "pas-un-fichier";
    default:
        return "erreur-systeme";
    }
}

MapFileSummary handOut(const MapFileReport& report, FindingOutput& output) {
    output.fileRead(report.loaded);
    for (const MapFileFinding& finding : report.findings)
        output.finding(finding);
    return {report.loaded, report.counts};
}

MapFileSummary checkStandardInput(size_t kept, FindingOutput& output) {
    std::string bytes;
    const int error = readAll(STDIN_FILENO, bytes, kMaxMapFileBytes);
    if (error != 0)
        return handOut(
            unloadable(readFailureRule(error),
                       "lecture de l'entrée standard impossible : " + streamFailureReason(error)),
            output);
    // Over the reader's cap, the bytes read so far are enough for it to refuse the input.
    return checkMapBytes(std::move(bytes), "-", kept, output);
}

// Hands the printer the file's findings as the check finds them; notes whether it started. A
// pipe named through /dev/stdin gets the hint to name it "-".
class PrintedFindings : public FindingOutput {
public:
    PrintedFindings(ReportPrinter& printer, const std::string& file)
        : printer(printer), file(file) {}
    bool started = false;

    void fileRead(bool loaded) override {
        started = true;
        this->loaded = loaded;
        printer.fileRead(loaded);
    }
    void finding(const MapFileFinding& finding) override {
        if (loaded || finding.rule != rules::kNotRegularFile.name || file == "-")
            return printer.finding(finding);
        MapFileFinding hinted = finding;
        hinted.message += standardInputHint(file);
        printer.finding(hinted);
    }

private:
    ReportPrinter& printer;
    const std::string& file;
    bool loaded = true;
};

MapFileSummary checkOne(const std::string& file, size_t kept, ReportPrinter& printer) {
    printer.startFile(file);
    PrintedFindings output(printer, file);
    try {
        return file == "-" ? checkStandardInput(kept, output) : checkMapFile(file, kept, output);
    } catch (const std::bad_alloc&) {
        const MapFileReport report =
            unloadable("memoire-insuffisante", "mémoire insuffisante pour vérifier ce fichier");
        if (!output.started)
            return handOut(report, output);
        // Some findings are out: the failure is the last of them.
        output.finding(report.findings.front());
        return {false, report.counts};
    }
}

// Why the report stopped, once its stream went bad.
std::string outputFailure(std::ostream& out) {
    const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
    const int error = buffer != nullptr ? buffer->error() : 0;
    return error != 0 ? streamFailureReason(error) : "erreur d'écriture";
}

int reportWriteFailure(std::ostream& out, std::ostream& errors) {
    const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
    if (buffer != nullptr && buffer->error() == EPIPE)
        endForClosedOutput();
    errors << kToolName
           << ": impossible d'écrire le rapport sur la sortie standard : " << outputFailure(out)
           << '\n';
    return 2;
}

} // namespace

int checkMaps(const CheckOptions& options, std::ostream& out, std::ostream& errors) {
    const std::unique_ptr<ReportPrinter> printer = makeReportPrinter(options.format, out);
    CheckTotals totals;
    // The checker keeps only the findings that are printed, and counts the others.
    const size_t kept = options.maxFindings == 0 ? kKeepAllFindings : options.maxFindings;
    for (const std::string& file : options.files) {
        const MapFileSummary checked = checkOne(file, kept, *printer);
        printer->endFile(checked.counts);
        // Out before the next file is read: what is found is never lost to a later failure.
        if (!out.flush())
            return reportWriteFailure(out, errors);
        ++totals.files;
        totals.unloadable += !checked.loaded;
        totals.counts.add(checked.counts);
    }
    const bool found = totals.counts.findings() > 0 || (options.strict && totals.counts.notes > 0);
    totals.status = totals.unloadable > 0 ? 2 : found ? 1 : 0;
    printer->printEnd(totals);
    if (!out.flush())
        return reportWriteFailure(out, errors);
    return totals.status;
}
