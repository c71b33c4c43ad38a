// How "vortanel-map check" writes what it found: the compiler-like lines, in French or with
// the English severity words that stock problem matchers read, or one JSON or SARIF document.
#pragma once

#include "MapFileCheck.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

enum class ReportFormat {
    kText, // fichier:ligne:colonne: erreur|attention|remarque: message [règle]
    kGcc,  // the same with error, warning and note
    kJson,
    kSarif,
};

// One file's report as the printers receive it: its findings printed one by one, the others
// only counted.
struct CheckedFile {
    std::string name; // as given on the command line, "-" for standard input
    bool loaded = false;
    FindingCounts shown;  // of the findings printed so far
    FindingCounts counts; // of every finding, once the file is done

    // The lines left out: findings (errors and warnings) and remarks.
    FindingCounts omitted() const;
};

// The whole call, once every file is printed.
struct CheckTotals {
    size_t files = 0;
    size_t unloadable = 0;
    FindingCounts counts;
    int status = 0;
};

// Prints each file in turn as it is checked: its start, once the reader has said whether it
// loads the file, then each finding as the check hands it out, then its counts. A file's
// findings are never held.
class ReportPrinter : public FindingOutput {
public:
    virtual ~ReportPrinter() = default;
    void startFile(const std::string& name) { file_ = CheckedFile{name, false, {}, {}}; }
    void fileRead(bool loaded) override {
        file_.loaded = loaded;
        printFileStart(file_);
    }
    void finding(const MapFileFinding& finding) override {
        printFinding(file_, finding);
        file_.shown.add(finding.severity);
    }
    // The counts of every finding of the file, printed or not.
    void endFile(const FindingCounts& counts) {
        file_.counts = counts;
        printFileEnd(file_);
    }
    // Called once after the last file.
    virtual void printEnd(const CheckTotals& totals) = 0;

protected:
    virtual void printFileStart(const CheckedFile& file) = 0;
    // `file.shown` counts the findings printed before this one.
    virtual void printFinding(const CheckedFile& file, const MapFileFinding& finding) = 0;
    virtual void printFileEnd(const CheckedFile& file) = 0;

private:
    CheckedFile file_;
};

// A printer writing to `out`; the JSON and SARIF printers start their document at once.
std::unique_ptr<ReportPrinter> makeReportPrinter(ReportFormat format, std::ostream& out);

// "error", "warning" or "note": the severity words of GCC, JSON and SARIF.
const char* englishSeverity(MapFileFinding::Severity severity);
// "… et 3 autres constats et 1 autre remarque": what `file` leaves out, "" when nothing.
std::string omittedText(const CheckedFile& file);
// A line or column for the report: counted from 1, at least 1.
long reportPosition(long position);
// `value` in decimal digits, appended to `out` (without the allocations of std::to_string).
void appendNumber(std::string& out, long value);
