// The JSON report: one document for the whole call, written file by file as each is checked.
// Every value goes through the JSON library; only the document's frame is joined here, so that
// the findings of a file are out before the next file is read.
#include "PrintableText.h"
#include "ReportPrinter.h"
#include "ToolInfo.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

Json countsObject(const FindingCounts& counts) {
    return Json{{"errors", counts.errors}, {"warnings", counts.warnings}, {"notes", counts.notes}};
}

class JsonPrinter : public ReportPrinter {
public:
    explicit JsonPrinter(std::ostream& out) : out(out) {
        out << "{\"tool\":" << Json{{"name", kToolName}, {"version", kToolVersion}}
            << ",\"files\":[";
    }

    void printFile(const CheckedFile& file) override {
        const std::string name = printableName(file.name);
        out << (firstFile ? "\n" : ",\n") << "{\"file\":" << Json(name)
            << ",\"loaded\":" << Json(file.report.loaded) << ",\"findings\":[";
        firstFile = false;
        for (size_t i = 0; i < file.shown; ++i) {
            const MapFileFinding& finding = file.report.findings[i];
            const Json entry{
                {"file", name},
                {"line", reportPosition(finding.line)},
                {"column", reportPosition(finding.column)},
                {"row", finding.row > 0 ? Json(finding.row) : Json(nullptr)},
                {"cell", finding.row > 0 ? Json(finding.cell) : Json(nullptr)},
                {"severity", englishSeverity(finding.severity)},
                {"rule", printableMessage(finding.rule)},
                {"message", printableMessage(finding.message)},
            };
            out << (i == 0 ? "\n" : ",\n") << entry;
        }
        out << "],\"omitted\":" << Json(file.report.findings.size() - file.shown)
            << ",\"counts\":" << countsObject(file.counts) << '}';
    }

    void printEnd(const CheckTotals& totals) override {
        Json counts = countsObject(totals.counts);
        counts["files"] = totals.files;
        counts["unloadable"] = totals.unloadable;
        out << "],\n\"counts\":" << counts << ",\"status\":" << Json(totals.status) << "}\n";
    }

private:
    std::ostream& out;
    bool firstFile = true;
};

} // namespace

std::unique_ptr<ReportPrinter> makeJsonPrinter(std::ostream& out) {
    return std::make_unique<JsonPrinter>(out);
}
