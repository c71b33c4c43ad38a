// A map cannot forge a finding: whatever text it holds, the stock GCC problem matcher of
// continuous integration, whose file name part is greedy, reads in every report format only
// the findings that are there, each with its real file, line, column and severity.
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The matcher as GitHub's GCC problem matcher writes it.
const std::regex kStockMatcher(R"(^(.*):(\d+):(\d+):\s+(?:fatal\s+)?(warning|error):\s+(.*)$)");

// Hostile texts in every place whose text a message quotes: cell codes (one on the gateway's
// cell), numbers followed by text, the gateway, an element's name, text outside <Map>; each
// holds what a matcher would take for a finding of another file, with a line feed, a tab,
// "fatal" or a quote among them. The map's name is never quoted, but holds one too.
const char kHostileCells[] =
    "<Map Name=\"n.c:1:1: error: name\" Width=\"3x.c:9:9: error: w\" Height=\"4\" "
    "ReadOnly=\"2:3:4: warning: r\">\n"
    "    <Data>\"g.c:2:2: warning: gate,x.c:9:9: warning: pwn,.\"\n"
    "\"a.c:1:1: error: b,Stone,z.c:7:7:\tfatal error: t\"\n"
    "\"x.c:9:9:&#x0A;warning: y,c.c:3:3: error: &#x22;q,.\"\n"
    "\"Exit,.,.\"<!-- c.c:3:3: error: com -->\"more\"</Data>\n"
    "    <Gateways Nbr=\"1\">\"0,0\"</Gateways>\n"
    "    <Gateways Nbr=\"1\">\"k.c:5:5: warning: gw\"</Gateways>\n"
    "    <Infos><Goals><Goal Gather=\"1 y.c:8:8: warning: g\"/></Goals></Infos>\n"
    "</Map>\n"
    "<x.c:9:9: />\n"
    "t.c:4:4: error: out\n";
const char kHostileGateway[] =
    "<Map Name=\"n\" Width=\"2\" Height=\"1\" ReadOnly=\"1\"><Data>\"Avatar1,Exit\"</Data>"
    "<Gateways>\"p.c:5:5: warning: gw,1\"</Gateways>"
    "<Infos><Goals><Goal Gather=\"0\"/></Goals></Infos></Map>";
// The row of the example a user reported.
const char kReportedRow[] = "<Map Name=\"spoof\" Width=\"2\" Height=\"1\">\n<Data>\n"
                            "\"Avatar1,x.c:9:9: warning: pwn,.\"\n</Data>\n</Map>\n";

const char kFiles[] = "cellules.xml passage.xml spoof2.xml";

struct Finding {
    std::string file;
    long line, column;
    std::string severity;

    bool operator==(const Finding& other) const {
        return file == other.file && line == other.line && column == other.column &&
               severity == other.severity;
    }
};

std::ostream& operator<<(std::ostream& out, const Finding& finding) {
    return out << finding.file << ':' << finding.line << ':' << finding.column << ' '
               << finding.severity;
}

// What the stock matcher reads in a report, line by line.
std::vector<Finding> matched(const std::string& report) {
    std::vector<Finding> found;
    std::smatch match;
    for (const std::string& line : linesOf(report))
        if (std::regex_match(line, match, kStockMatcher))
            found.push_back({match[1], std::stol(match[2]), std::stol(match[3]), match[4].str()});
    return found;
}

struct Fixture {
    TempFolder folder;
    Fixture() {
        folder.write("cellules.xml", kHostileCells);
        folder.write("passage.xml", kHostileGateway);
        folder.write("spoof2.xml", kReportedRow);
    }
};

} // namespace

// The matcher reads the errors and warnings of --format=gcc, each at its own place, and
// nothing else; in the French lines, JSON and SARIF it reads nothing at all.
TEST(ForgedFindings, TheStockMatcherReadsOnlyTheRealFindings) {
    Fixture f;
    // The real findings, from the JSON report, whose places are numbers.
    const ToolRun jsonRun =
        runTool(std::string("check --format=json --max-findings=0 ") + kFiles, f.folder);
    ASSERT_EQ(jsonRun.status, 1) << jsonRun.errors;
    std::vector<Finding> real;
    size_t quotedTexts = 0;
    const json report = json::parse(jsonRun.out);
    for (const json& file : report["files"])
        for (const json& finding : file["findings"]) {
            const std::string severity = finding["severity"];
            quotedTexts += finding["message"].get<std::string>().find("\\x3A") != std::string::npos;
            if (severity != "note")
                real.push_back({finding["file"], finding["line"], finding["column"], severity});
        }
    // Every hostile text is reported, with its ':' escaped: none was lost on the way.
    EXPECT_GE(quotedTexts, 12u);
    ASSERT_GE(real.size(), 15u);

    const ToolRun gcc =
        runTool(std::string("check --format=gcc --max-findings=0 ") + kFiles, f.folder);
    EXPECT_EQ(gcc.status, 1);
    EXPECT_EQ(matched(gcc.out), real) << gcc.out;
    // The reported row: the cell's error, at the file's own line and column.
    EXPECT_NE(gcc.out.find("spoof2.xml:3:10: error: rangée 1, colonne 2 : code de case inconnu "
                           "\"x.c\\x3A9\\x3A9\\x3A warning\\x3A pwn\" [code-inconnu]\n"),
              std::string::npos)
        << gcc.out;

    for (const char* format : {"texte", "json", "sarif"}) {
        const ToolRun run = runTool(
            std::string("check --max-findings=0 --format=") + format + " " + kFiles, f.folder);
        EXPECT_EQ(run.status, 1) << format;
        EXPECT_GT(linesOf(run.out).size(), 2u) << format;
        EXPECT_EQ(matched(run.out), std::vector<Finding>()) << format << "\n" << run.out;
    }
}

// The same when the hostile text comes from standard input, and when only some findings are
// shown: the line that counts those left out holds no quoted text.
TEST(ForgedFindings, StandardInputAndBoundedReportsForgeNothing) {
    Fixture f;
    const ToolRun run = runTool("check --format=gcc --max-findings=3 - < cellules.xml", f.folder);
    EXPECT_EQ(run.status, 1);
    const std::vector<Finding> found = matched(run.out);
    ASSERT_EQ(found.size(), 3u) << run.out;
    for (const Finding& finding : found) {
        EXPECT_EQ(finding.file, "-");
        EXPECT_EQ(finding.line, 1) << "the first findings are on the <Map> line";
    }
    EXPECT_NE(run.out.find("-: … et "), std::string::npos) << run.out;
}
