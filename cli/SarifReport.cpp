// The SARIF 2.1.0 report, as code scanning services and SARIF viewers read it: one run whose
// results are written file by file; the tool's description, with the rules the results name,
// follows them (member order does not matter in JSON), once every rule met is known.
#include "CheckRules.h"
#include "PrintableText.h"
#include "ReportFormats.h"
#include "TextHelpers.h"
#include "ToolInfo.h"

#include <map>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kSchema = "https://json.schemastore.org/sarif-2.1.0.json";

class SarifPrinter : public ReportPrinter {
public:
    explicit SarifPrinter(std::ostream& out) : out(out) {
        out << "{\"$schema\":" << Json(kSchema)
            << ",\"version\":\"2.1.0\",\"runs\":[{\"results\":[";
    }

    void printFileStart(const CheckedFile& file) override {
        artifact = {{"uri", uriReference(file.name)}};
    }

    void printFinding(const CheckedFile&, const MapFileFinding& finding) override {
        {
            Json result;
            if (!finding.rule.empty()) {
                const std::string rule = printableMessage(finding.rule);
                result["ruleId"] = rule;
                result["ruleIndex"] = ruleIndex(rule, finding.severity);
            }
            result["level"] = englishSeverity(finding.severity);
            result["message"] = {{"text", printableMessage(finding.message)}};
            result["locations"] =
                Json::array({{{"physicalLocation",
                               {{"artifactLocation", artifact},
                                {"region",
                                 {{"startLine", reportPosition(finding.line)},
                                  {"startColumn", reportPosition(finding.column)}}}}}}});
            out << (firstResult ? "\n" : ",\n") << result;
            firstResult = false;
        }
    }

    void printFileEnd(const CheckedFile& file) override {
        const std::string omitted = omittedText(file);
        if (!omitted.empty())
            notifications.push_back(
                {{"level", "note"},
                 {"message", {{"text", printableName(file.name) + " : " + omitted}}},
                 {"locations",
                  Json::array({{{"physicalLocation", {{"artifactLocation", artifact}}}}})}});
    }

    void printEnd(const CheckTotals& totals) override {
        // Status 2: a file could not be loaded, or the report not written.
        Json invocation{{"executionSuccessful", totals.status != 2}, {"exitCode", totals.status}};
        if (!notifications.empty())
            invocation["toolExecutionNotifications"] = notifications;
        const Json driver{{"name", kToolName},
                          {"version", kToolVersion},
                          {"informationUri", kToolHome},
                          {"rules", rules}};
        const Json properties{{"files", totals.files},
                              {"unloadable", totals.unloadable},
                              {"errors", totals.counts.errors},
                              {"warnings", totals.counts.warnings},
                              {"notes", totals.counts.notes}};
        // Columns count bytes. Map files are ISO-8859-1, one byte a character, so for the file
        // as the editor reads it a byte's column is its character's: said, rather than left
        // to a viewer that may take the file for UTF-8 and count its accented letters short.
        out << "],\n\"columnKind\":\"unicodeCodePoints\",\"tool\":" << Json{{"driver", driver}}
            << ",\"invocations\":" << Json::array({invocation}) << ",\"properties\":" << properties
            << "}]}\n";
    }

private:
    std::ostream& out;
    bool firstResult = true;
    Json artifact; // the file's
    Json rules = Json::array();
    std::map<std::string, size_t> ruleIndexes;
    Json notifications = Json::array();

    // The rule's place in the driver's list, adding it the first time it is met.
    size_t ruleIndex(const std::string& rule, MapFileFinding::Severity severity) {
        const auto known = ruleIndexes.find(rule);
        if (known != ruleIndexes.end())
            return known->second;
        Json descriptor{{"id", rule}};
        // The texts of the rules table, which code scanning wants for every rule it shows.
        if (const CheckRule* known = findCheckRule(rule)) {
            descriptor["shortDescription"] = {{"text", known->summary}};
            descriptor["fullDescription"] = {{"text", known->description}};
            descriptor["help"] = {{"text", known->advice}, {"markdown", ruleHelpMarkdown(*known)}};
        }
        descriptor["defaultConfiguration"] = {{"level", englishSeverity(severity)}};
        rules.push_back(std::move(descriptor));
        return ruleIndexes[rule] = rules.size() - 1;
    }
};

} // namespace

std::unique_ptr<ReportPrinter> makeSarifPrinter(std::ostream& out) {
    return std::make_unique<SarifPrinter>(out);
}
