/*
 * Writes the result of a comparison as it arrives, as check's lines or as one JSON document.
 * Either printer receives changes one by one through changed, then the refused maps, then a single
 * printEnd with the totals. The new map's entry is opened only when something calls for it, and
 * printEnd closes it. The JSON frame is joined by hand, with flags that keep its commas and
 * brackets right, so the order of calls matters.
 */
#include "DiffReport.h"
#include "PrintableText.h"
#include "ReportFormats.h"
#include "TextHelpers.h"
#include "ToolInfo.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace {

// "3 changements (2 cases, 1 propriété)", "0 changement".
std::string changeCount(const DiffTotals& totals) {
    const size_t all = totals.cells + totals.properties;
    std::string text = countOf(all, "changement", "changements");
    if (all > 0)
        text += " (" + countOf(totals.cells, "case", "cases") + ", " +
                countOf(totals.properties, "propriété", "propriétés") + ")";
    return text;
}

// The lines of check, through its own printer, each change as it comes.
class TextDiffPrinter : public DiffPrinter {
public:
    TextDiffPrinter(std::ostream& out, bool englishSeverities, std::string name)
        : out_(out), lines_(makeTextPrinter(out, englishSeverities)), name_(std::move(name)) {}

    void changed(MapFileFinding change) override {
        // The file is opened at the first change, so equal maps yield the closing count alone.
        if (!started_) {
            lines_->startFile(name_);
            lines_->fileRead(true);
            started_ = true;
        }
        lines_->finding(change);
        shown_.add(change.severity);
    }

    // A whole entry of its own, from startFile to endFile, apart from started_ and shown_, which
    // follow the new map's changes.
    void printRefused(const RefusedMap& refused) override {
        lines_->startFile(refused.name);
        lines_->fileRead(refused.report.loaded);
        for (const MapFileFinding& finding : refused.report.findings)
            lines_->finding(finding);
        lines_->endFile(refused.report.counts);
    }

    void printEnd(const DiffTotals& totals) override {
        // Omitted changes need an entry to be counted in, even if none was written.
        if (totals.omitted > 0 && !started_) {
            lines_->startFile(name_);
            lines_->fileRead(true);
            started_ = true;
        }
        if (started_) {
            // Only counted: check's printer says what is left out.
            FindingCounts counts = shown_;
            // With 100 changes written and 30 omitted, endFile receives counts totalling 130 after
            // the printer has seen 100 findings.
            counts.notes += totals.omitted;
            lines_->endFile(counts);
        }
        out_ << kToolName << ": "
             << (totals.status == 2 ? std::string("carte illisible, rien n'est comparé")
                                    : changeCount(totals))
             << '\n';
    }

private:
    std::ostream& out_;
    std::unique_ptr<ReportPrinter> lines_;
    std::string name_;
    bool started_ = false;
    FindingCounts shown_;
};

using Json = nlohmann::ordered_json;

// check's JSON document: the tool, the files with their findings (here the new map's changes,
// or the maps that cannot be loaded), the counts and the status.
class JsonDiffPrinter : public DiffPrinter {
public:
    // Writes the start of the document at once, leaving the object and its files array open for
    // printEnd to close. name_ is escaped here once, as each change repeats it.
    JsonDiffPrinter(std::ostream& out, const std::string& oldName, const std::string& name)
        : out_(out), name_(Json(printableName(name)).dump()) {
        out_ << "{\"tool\":" << Json{{"name", kToolName}, {"version", kToolVersion}}
             << ",\"old\":" << Json(printableName(oldName)) << ",\"new\":" << name_
             << ",\"files\":[";
    }

    void changed(MapFileFinding change) override {
        openChanges();
        // Each record brings the separator before it, so no comma is left after the last one.
        record_.assign(firstChange_ ? "\n" : ",\n");
        firstChange_ = false;
        record_ += "{\"file\":" + name_ + ",\"line\":";
        appendNumber(record_, reportPosition(change.line));
        record_ += ",\"column\":";
        appendNumber(record_, reportPosition(change.column));
        record_ += ",\"row\":";
        appendNumberOrNull(change.row);
        record_ += ",\"cell\":";
        appendNumberOrNull(change.cell);
        record_ += ",\"severity\":\"";
        record_ += englishSeverity(change.severity);
        record_ += "\",\"rule\":" + Json(printableMessage(change.rule)).dump() +
                   ",\"message\":" + Json(printableMessage(change.message)).dump() + "}";
        out_.write(record_.data(), std::streamsize(record_.size()));
        ++written_;
    }

    // Must find the changes' entry unopened: an entry written after openChanges would land inside
    // its findings array.
    void printRefused(const RefusedMap& refused) override {
        // An explicit array, since a default Json is null and would stay so for a report without
        // findings.
        Json findings = Json::array();
        for (const MapFileFinding& finding : refused.report.findings)
            findings.push_back({{"file", printableName(refused.name)},
                                {"line", reportPosition(finding.line)},
                                {"column", reportPosition(finding.column)},
                                {"row", nullptr},
                                {"cell", nullptr},
                                {"severity", englishSeverity(finding.severity)},
                                {"rule", printableMessage(finding.rule)},
                                {"message", printableMessage(finding.message)}});
        out_ << (firstFile_ ? "\n" : ",\n")
             << Json{{"file", printableName(refused.name)},
                     {"loaded", false},
                     {"findings", findings},
                     {"omitted", 0},
                     {"counts", countsObject(refused.report.counts)}};
        firstFile_ = false;
        refused_.add(refused.report.counts);
        ++unloadable_;
    }

    void printEnd(const DiffTotals& totals) override {
        // Equal maps still get their entry, with an empty findings array; after a refusal none is
        // added here.
        if (totals.status != 2)
            openChanges();
        FindingCounts changes;
        // Every change counts as a note, written or not: 130 found with a limit of 100 give 130
        // notes and 30 omitted.
        changes.notes = totals.cells + totals.properties;
        if (changesOpen_)
            out_ << "],\"omitted\":" << Json(totals.omitted)
                 << ",\"counts\":" << countsObject(changes) << '}';
        FindingCounts all = refused_;
        all.add(changes);
        Json counts = countsObject(all);
        // Counts the entries written: two refused maps give 2, a finished comparison gives 1.
        counts["files"] = unloadable_ + (changesOpen_ ? 1 : 0);
        counts["unloadable"] = unloadable_;
        counts["changes"] = totals.cells + totals.properties;
        counts["cells"] = totals.cells;
        counts["properties"] = totals.properties;
        out_ << "],\n\"counts\":" << counts << ",\"status\":" << Json(totals.status) << "}\n";
    }

private:
    std::ostream& out_;
    std::string name_; // as a JSON text
    std::string record_;
    bool firstFile_ = true, changesOpen_ = false, firstChange_ = true;
    size_t written_ = 0, unloadable_ = 0;
    FindingCounts refused_;

    static Json countsObject(const FindingCounts& counts) {
        return Json{
            {"errors", counts.errors}, {"warnings", counts.warnings}, {"notes", counts.notes}};
    }

    // Zero and below are written as null, so that a reader does not take them for a position.
    void appendNumberOrNull(long value) {
        if (value > 0)
            appendNumber(record_, value);
        else
            record_ += "null";
    }

    // Writes its text once, however often it is called. firstFile_ is shared with printRefused, so
    // the comma is right whichever entry comes first; the findings array stays open until
    // printEnd.
    void openChanges() {
        if (changesOpen_)
            return;
        out_ << (firstFile_ ? "\n" : ",\n") << "{\"file\":" << name_
             << ",\"loaded\":true,\"findings\":[";
        firstFile_ = false;
        changesOpen_ = true;
    }
};

} // namespace

std::unique_ptr<DiffPrinter> makeDiffPrinter(ReportFormat format, std::ostream& out,
                                             const std::string& oldName, const std::string& name) {
    // SARIF has no printer here and would come out as text lines; parseDiffArguments refuses it
    // beforehand. Both printers hold a reference to out, which must outlive them.
    if (format == ReportFormat::kJson)
        return std::make_unique<JsonDiffPrinter>(out, oldName, name);
    return std::make_unique<TextDiffPrinter>(out, format == ReportFormat::kGcc, name);
}
