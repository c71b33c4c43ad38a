// The JSON report: one document for the whole call, written file by file as each is checked,
// so that a file's findings are out before the next file is read. Every text goes through
// the JSON library's own escaping; the frame of the document, its keys and its whole numbers
// are joined here, because a report may hold a million findings and building an object for
// each would cost several times the check itself.
#include "PrintableText.h"
#include "ReportFormats.h"
#include "ToolInfo.h"

#include <array>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

Json countsObject(const FindingCounts& counts) {
    return Json{{"errors", counts.errors}, {"warnings", counts.warnings}, {"notes", counts.notes}};
}

class JsonPrinter : public ReportPrinter {
public:
    explicit JsonPrinter(std::ostream& out) : out(out) {
        for (auto severity :
             {MapFileFinding::kError, MapFileFinding::kWarning, MapFileFinding::kNote})
            severities[severity] = Json(englishSeverity(severity)).dump();
        out << "{\"tool\":" << Json{{"name", kToolName}, {"version", kToolVersion}}
            << ",\"files\":[";
    }

    void printFileStart(const CheckedFile& file) override {
        const std::string name = Json(printableName(file.name)).dump();
        out << (firstFile ? "\n" : ",\n") << "{\"file\":" << name
            << ",\"loaded\":" << Json(file.loaded) << ",\"findings\":[";
        firstFile = false;
        // What every record of the file starts with, up to its line number.
        head = "{\"file\":" + name + ",\"line\":";
    }

    void printFinding(const CheckedFile& file, const MapFileFinding& finding) override {
        record.assign(file.shown.all() == 0 ? "\n" : ",\n");
        record += head;
        appendNumber(record, reportPosition(finding.line));
        record += ",\"column\":";
        appendNumber(record, reportPosition(finding.column));
        record += ",\"row\":";
        appendNumberOrNull(record, finding.row);
        record += ",\"cell\":";
        appendNumberOrNull(record, finding.cell);
        record += severityAndRule(finding);
        appendJsonString(finding.message);
        record += '}';
        out.write(record.data(), std::streamsize(record.size()));
    }

    void printFileEnd(const CheckedFile& file) override {
        out << "],\"omitted\":" << Json(file.omitted().all())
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
    std::array<std::string, 3> severities; // by MapFileFinding::Severity, as JSON texts
    // Reused for every finding: the record, and the library's serializer writing the message
    // into it (what Json::dump does, without a new serializer and string each time). Control
    // characters get JSON's own escapes; a byte that is not UTF-8 (the checker's messages
    // hold none: they quote the file's bytes as \xNN) would become U+FFFD.
    std::string head, record;
    Json text = std::string();
    nlohmann::detail::serializer<Json> serializer{nlohmann::detail::output_adapter<char>(record),
                                                  ' ', nlohmann::detail::error_handler_t::replace};
    std::string lastRule, middle;
    MapFileFinding::Severity lastSeverity = MapFileFinding::kError;

    // The message as the library writes it. Most need no escape but those of their quotes and
    // backslashes, and are written here as the library would write them; a message with a
    // control character or bytes that are not UTF-8 is left to the library.
    void appendJsonString(const std::string& value) {
        const size_t recordStart = record.size();
        record += '"';
        const auto* begin = reinterpret_cast<const unsigned char*>(value.data());
        const auto* end = begin + value.size();
        const auto* from = begin;
        for (const auto* c = begin; c < end;) {
            if (*c >= 0x80) {
                const size_t length = utf8SequenceLength(c, size_t(end - c));
                if (length == 0)
                    return appendByLibrary(value, recordStart);
                c += length;
            } else if (*c < 0x20) {
                return appendByLibrary(value, recordStart);
            } else if (*c == '"' || *c == '\\') {
                record.append(reinterpret_cast<const char*>(from), size_t(c - from));
                record += '\\';
                from = c++;
            } else {
                ++c;
            }
        }
        record.append(reinterpret_cast<const char*>(from), size_t(end - from));
        record += '"';
    }

    void appendByLibrary(const std::string& value, size_t recordStart) {
        record.resize(recordStart);
        text.get_ref<std::string&>() = value;
        serializer.dump(text, false, false, 0);
    }

    // The length of the well-formed UTF-8 sequence at `c` (Unicode's table of well-formed
    // sequences: no overlong form, no surrogate, nothing past U+10FFFF), or 0.
    static size_t utf8SequenceLength(const unsigned char* c, size_t left) {
        const auto in = [](unsigned char byte, unsigned char low, unsigned char high) {
            return byte >= low && byte <= high;
        };
        if (in(c[0], 0xC2, 0xDF))
            return left >= 2 && in(c[1], 0x80, 0xBF) ? 2 : 0;
        if (in(c[0], 0xE0, 0xEF)) {
            if (left < 3 || !in(c[2], 0x80, 0xBF))
                return 0;
            const bool second = c[0] == 0xE0   ? in(c[1], 0xA0, 0xBF)
                                : c[0] == 0xED ? in(c[1], 0x80, 0x9F)
                                               : in(c[1], 0x80, 0xBF);
            return second ? 3 : 0;
        }
        if (in(c[0], 0xF0, 0xF4)) {
            if (left < 4 || !in(c[2], 0x80, 0xBF) || !in(c[3], 0x80, 0xBF))
                return 0;
            const bool second = c[0] == 0xF0   ? in(c[1], 0x90, 0xBF)
                                : c[0] == 0xF4 ? in(c[1], 0x80, 0x8F)
                                               : in(c[1], 0x80, 0xBF);
            return second ? 4 : 0;
        }
        return 0;
    }

    static void appendNumberOrNull(std::string& out, long value) {
        if (value > 0)
            appendNumber(out, value);
        else
            out += "null";
    }

    // The record's middle, from its severity to the message's key. Findings of one kind
    // come in runs: the last one's is kept.
    const std::string& severityAndRule(const MapFileFinding& finding) {
        if (finding.rule != lastRule || finding.severity != lastSeverity || middle.empty()) {
            lastRule = finding.rule;
            lastSeverity = finding.severity;
            middle = ",\"severity\":" + severities[finding.severity] +
                     ",\"rule\":" + Json(printableMessage(finding.rule)).dump() + ",\"message\":";
        }
        return middle;
    }
};

} // namespace

std::unique_ptr<ReportPrinter> makeJsonPrinter(std::ostream& out) {
    return std::make_unique<JsonPrinter>(out);
}
