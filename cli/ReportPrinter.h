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

// One file's report as the printers receive it: its first `shown` findings are printed, the
// others only counted (the report's counts hold them all).
struct CheckedFile {
    const std::string& name; // as given on the command line, "-" for standard input
    const MapFileReport& report;
    size_t shown;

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

class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // Called for each file in turn, as soon as it is checked.
    virtual void printFile(const CheckedFile& file) = 0;
    // Called once after the last file.
    virtual void printEnd(const CheckTotals& totals) = 0;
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
