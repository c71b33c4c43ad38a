#include "ReportPrinter.h"

#include <charconv>
#include <string>

std::unique_ptr<ReportPrinter> makeTextPrinter(std::ostream& out, bool englishSeverities);
std::unique_ptr<ReportPrinter> makeJsonPrinter(std::ostream& out);
std::unique_ptr<ReportPrinter> makeSarifPrinter(std::ostream& out);

void FindingCounts::add(MapFileFinding::Severity severity) {
    switch (severity) {
    case MapFileFinding::kError:
        ++errors;
        break;
    case MapFileFinding::kWarning:
        ++warnings;
        break;
    case MapFileFinding::kNote:
        ++notes;
        break;
    }
}

void FindingCounts::add(const FindingCounts& other) {
    errors += other.errors;
    warnings += other.warnings;
    notes += other.notes;
}

std::unique_ptr<ReportPrinter> makeReportPrinter(ReportFormat format, std::ostream& out) {
    switch (format) {
    case ReportFormat::kGcc:
        return makeTextPrinter(out, true);
    case ReportFormat::kJson:
        return makeJsonPrinter(out);
    case ReportFormat::kSarif:
        return makeSarifPrinter(out);
    case ReportFormat::kText:
        break;
    }
    return makeTextPrinter(out, false);
}

const char* englishSeverity(MapFileFinding::Severity severity) {
    switch (severity) {
    case MapFileFinding::kError:
        return "error";
    case MapFileFinding::kWarning:
        return "warning";
    case MapFileFinding::kNote:
        break;
    }
    return "note";
}

long reportPosition(long position) {
    return position < 1 ? 1 : position;
}

void appendNumber(std::string& out, long value) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end.ptr);
}
