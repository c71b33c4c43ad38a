// The compiler-like report: one line a finding, a line for the findings left out, a count.
#include "PrintableText.h"
#include "ReportFormats.h"
#include "TextHelpers.h"
#include "ToolInfo.h"

namespace {

// printFileStart must come first for each file: it makes the name printable once, and every later
// line of that file begins with it.
class TextPrinter : public ReportPrinter {
public:
    // Only a reference to `out` is kept, so the stream must outlive the printer.
    TextPrinter(std::ostream& out, bool englishSeverities)
        : out(out), englishSeverities(englishSeverities) {}

    void printFileStart(const CheckedFile& file) override { name = printableName(file.name); }

    void printFinding(const CheckedFile&, const MapFileFinding& finding) override {
        line.clear();
        line += name;
        line += ':';
        appendNumber(line, reportPosition(finding.line));
        line += ':';
        appendNumber(line, reportPosition(finding.column));
        line += ": ";
        line += severityWord(finding.severity);
        line += ": ";
        appendPrintableMessage(line, finding.message);
        if (!finding.rule.empty()) {
            line += " [";
            appendPrintableMessage(line, finding.rule);
            line += ']';
        }
        line += '\n';
        // The finished line goes out in one call, its length given rather than found from a
        // terminator.
        out.write(line.data(), std::streamsize(line.size()));
    }

    void printFileEnd(const CheckedFile& file) override {
        const std::string omitted = omittedText(file);
        if (!omitted.empty())
            out << name << ": " << omitted << '\n';
    }

    void printEnd(const CheckTotals& totals) override {
        // Errors and warnings share one count and notes have their own: 2 errors, 1 warning and 4
        // notes give 3 and 4.
        out << kToolName << ": " << countOf(totals.files, "fichier", "fichiers") << ", "
            << countOf(totals.counts.findings(), "constat", "constats") << ", "
            << countOf(totals.counts.notes, "remarque", "remarques") << '\n';
    }

private:
    std::ostream& out;
    bool englishSeverities;
    std::string name; // the file's, printable
    std::string line; // reused: a report may hold a million lines

    const char* severityWord(MapFileFinding::Severity severity) const {
        // Only this word depends on the flag; the omission and total lines stay French in both
        // formats.
        return englishSeverities ? englishSeverity(severity) : frenchSeverity(severity);
    }
};

} // namespace

std::unique_ptr<ReportPrinter> makeTextPrinter(std::ostream& out, bool englishSeverities) {
    return std::make_unique<TextPrinter>(out, englishSeverities);
}
