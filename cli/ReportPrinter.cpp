/*
 * Turns a ReportFormat into its printer and holds the helpers that keep reports alike: severity
 * words, positions and the sentence on omitted findings. That sentence rests on CheckedFile, whose
 * `shown` grows with each finding and whose `counts` arrive in endFile, so it means something only
 * from printFileEnd on.
 */
#include "ReportPrinter.h"
#include "ReportFormats.h"
#include "TextHelpers.h"

#include <charconv>
#include <string>

FindingCounts CheckedFile::omitted() const {
    // The sizes are unsigned: before endFile, 3 shown against 0 counted would wrap to a huge
    // number, so it gives 0.
    const auto left = [](size_t all, size_t printed) { return all > printed ? all - printed : 0; };
    FindingCounts omitted;
    omitted.errors = left(counts.errors, shown.errors);
    omitted.warnings = left(counts.warnings, shown.warnings);
    omitted.notes = left(counts.notes, shown.notes);
    return omitted;
}

std::string omittedText(const CheckedFile& file) {
    const FindingCounts omitted = file.omitted();
    if (omitted.all() == 0)
        return "";
    std::string text = "… et ";
    if (omitted.findings() > 0)
        text += countOf(omitted.findings(), "autre constat", "autres constats");
    if (omitted.findings() > 0 && omitted.notes > 0)
        text += " et ";
    if (omitted.notes > 0)
        text += countOf(omitted.notes, "autre remarque", "autres remarques");
    return text;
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
    // kText lands here, as would a value outside the enum.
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
    // A 64-bit long needs at most 20 characters, sign included, so the conversion cannot run out
    // of room and its error code goes unread.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end.ptr);
}
