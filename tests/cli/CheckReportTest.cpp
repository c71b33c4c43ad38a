// "vortanel-map check" as tools read it: compiler-like lines that problem matchers and Vim
// understand, one JSON or SARIF document, bounded output, standard input, escaped names,
// failed writes, and findings out file by file.
#include "CraftedXml.h"
#include "ReportPrinter.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using nlohmann::json;

namespace {

// Three findings in a file of several lines: the unknown code "Nope" on line 3, column 4 (row 2,
// cell 2 of the map), a short row, and a remark (no diamond for a goal of 2).
const char kLinedMap[] = "<Map Name=\"n\" Width=\"3\" Height=\"2\" ReadOnly=\"1\">\n"
                         "    <Data>\"Avatar1,.,Exit\"\n"
                         "\".,Nope\"</Data>\n"
                         "    <Gateways>\"0,0\"</Gateways>\n"
                         "    <Infos>\n"
                         "        <Goals>\n"
                         "            <Goal Gather=\"2\"/>\n"
                         "        </Goals>\n"
                         "    </Infos>\n"
                         "</Map>\n";

// Many kinds of findings at once: missing attributes and elements, numbers followed by text,
// rows too long and too short, unknown codes, a gateway outside the map.
const char kManyFindings[] = "<Map Width=\"4x\" Height=\"3\">\n"
                             "<Data>\"Exit,.,.,.,.\"\n\"Bad1,.\"\n</Data>\n"
                             "<Gateways>\"9,9\"</Gateways>\n"
                             "</Map>\n";

// A map with only a remark: no exit.
const char kOnlyARemark[] =
    "<Map Name=\"n\" Width=\"1\" Height=\"1\" ReadOnly=\"1\"><Data>\"Avatar1\"</Data>"
    "<Gateways>\"0,0\"</Gateways><Infos><Goals><Goal Gather=\"0\"/></Goals>"
    "</Infos></Map>";

// A map of one row: `count` unknown codes, then the avatar on the gateway.
std::string unknownCodes(int count) {
    std::string data;
    for (int i = 0; i < count; ++i)
        data += "Nope,";
    return "<Map Name=\"n\" Width=\"" + std::to_string(count + 1) +
           "\" Height=\"1\" ReadOnly=\"1\"><Data>\"" + data + "Avatar1\"</Data><Gateways>\"" +
           std::to_string(count) +
           ",0\"</Gateways><Infos><Goals><Goal Gather=\"0\"/></Goals></Infos></Map>";
}

const std::regex
    kFrenchLine(R"(^(.*):(\d+):(\d+): (erreur|attention|remarque): (.+?)( \[[^\]\s]+\])?$)");
// The stock GCC problem matcher, and the same for notes, which it leaves out.
const std::regex kGccMatcher(R"(^(.*):(\d+):(\d+):\s+(warning|error):\s+(.*)$)");
const std::regex kGccNote(R"(^(.*):(\d+):(\d+):\s+note:\s+(.*)$)");
const std::regex kSummary(R"(^vortanel-map: \d+ fichiers?, \d+ constats?, \d+ remarques?$)");

struct Fixture {
    TempFolder folder;
    Fixture() {
        folder.write("lignes.xml", kLinedMap);
        folder.write("plusieurs.xml", kManyFindings);
        folder.write("illisible.xml", "pas une carte");
        folder.write("remarque.xml", kOnlyARemark);
    }
};

size_t total(const json& counts) {
    return counts["errors"].get<size_t>() + counts["warnings"].get<size_t>() +
           counts["notes"].get<size_t>();
}

// What a SARIF 2.1.0 log must hold, from the schema's required properties and value ranges
// and what code scanning services read; each problem found, as a sentence.
std::vector<std::string> sarifProblems(const json& log) {
    std::vector<std::string> problems;
    const auto require = [&](bool holds, const std::string& what) {
        if (!holds)
            problems.push_back(what);
        return holds;
    };
    const auto isPositiveInteger = [](const json& value) {
        return value.is_number_integer() && value.get<long>() >= 1;
    };
    if (!require(log.is_object(), "the log is an object"))
        return problems;
    require(log.value("version", "") == "2.1.0", "version is \"2.1.0\"");
    require(log.contains("$schema") && log["$schema"].is_string(), "$schema is a string");
    if (!require(log.contains("runs") && log["runs"].is_array(), "runs is an array"))
        return problems;
    for (const json& run : log["runs"]) {
        if (!require(run.contains("tool") && run["tool"].contains("driver"), "run.tool.driver"))
            continue;
        const json& driver = run["tool"]["driver"];
        require(driver.contains("name") && driver["name"].is_string() &&
                    !driver["name"].get<std::string>().empty(),
                "driver.name is a text");
        const json rules = driver.value("rules", json::array());
        require(rules.is_array(), "driver.rules is an array");
        for (const json& rule : rules)
            require(rule.contains("id") && rule["id"].is_string(), "each rule has an id");
        for (const json& invocation : run.value("invocations", json::array()))
            require(invocation.contains("executionSuccessful") &&
                        invocation["executionSuccessful"].is_boolean(),
                    "invocation.executionSuccessful is a boolean");
        for (const json& result : run.value("results", json::array())) {
            require(result.contains("ruleId") && result["ruleId"].is_string() &&
                        !result["ruleId"].get<std::string>().empty(),
                    "result.ruleId is a text");
            if (result.contains("ruleIndex")) {
                const json& index = result["ruleIndex"];
                require(index.is_number_integer() && index.get<long>() >= 0 &&
                            size_t(index.get<long>()) < rules.size() &&
                            rules[index.get<size_t>()]["id"] == result["ruleId"],
                        "result.ruleIndex names the rule of its ruleId");
            }
            const std::string level = result.value("level", "");
            require(level == "error" || level == "warning" || level == "note",
                    "result.level is error, warning or note");
            require(result.contains("message") && result["message"].contains("text") &&
                        result["message"]["text"].is_string(),
                    "result.message.text is a text");
            const json locations = result.value("locations", json::array());
            require(!locations.empty(), "result.locations is not empty");
            for (const json& location : locations) {
                const json& physical = location.value("physicalLocation", json::object());
                const std::string uri = physical.value("artifactLocation", json::object())
                                            .value("uri", std::string("\x01"));
                // A URI reference: no blank, no control character, no byte outside ASCII.
                require(std::all_of(uri.begin(), uri.end(),
                                    [](char c) { return c > 0x20 && c < 0x7F; }),
                        "artifactLocation.uri is a URI reference: " + uri);
                const json region = physical.value("region", json::object());
                require(isPositiveInteger(region.value("startLine", json())) &&
                            isPositiveInteger(region.value("startColumn", json())),
                        "region.startLine and startColumn count from 1");
            }
        }
    }
    return problems;
}

} // namespace

// The default lines and the --format=gcc lines say the same, in the compilers' layout: every
// finding line of --format=gcc is read by the stock problem matcher, notes aside.
TEST(CheckReport, LinesFollowTheCompilersLayout) {
    Fixture f;
    const std::string files = " lignes.xml plusieurs.xml illisible.xml remarque.xml";
    const ToolRun french = runTool("check" + files, f.folder);
    const ToolRun gcc = runTool("check --format=gcc" + files, f.folder);
    const ToolRun counted = runTool("check --format=json" + files, f.folder);
    ASSERT_EQ(french.status, 2) << french.errors;
    ASSERT_EQ(gcc.status, 2) << gcc.errors;
    const json counts = json::parse(counted.out)["counts"];
    const size_t findings = counts["errors"].get<size_t>() + counts["warnings"].get<size_t>();
    ASSERT_GE(findings, 8u);

    const std::vector<std::string> frenchLines = linesOf(french.out), gccLines = linesOf(gcc.out);
    ASSERT_EQ(frenchLines.size(), gccLines.size());
    ASSERT_EQ(frenchLines.size(), total(counts) + 1); // and the summary
    EXPECT_TRUE(std::regex_match(frenchLines.back(), kSummary)) << frenchLines.back();
    EXPECT_EQ(frenchLines.back(), gccLines.back());
    size_t matched = 0, notes = 0;
    for (size_t i = 0; i + 1 < gccLines.size(); ++i) {
        std::smatch french, gcc;
        ASSERT_TRUE(std::regex_match(frenchLines[i], french, kFrenchLine)) << frenchLines[i];
        if (std::regex_match(gccLines[i], gcc, kGccMatcher)) {
            ++matched;
            EXPECT_EQ(french[4], gcc[4] == "error" ? "erreur" : "attention") << gccLines[i];
        } else {
            ASSERT_TRUE(std::regex_match(gccLines[i], gcc, kGccNote)) << gccLines[i];
            EXPECT_EQ(french[4], "remarque");
            ++notes;
        }
        // Same file, place and message: only the severity word differs.
        for (int group : {1, 2, 3})
            EXPECT_EQ(french[group], gcc[group]) << gccLines[i];
        EXPECT_NE(gccLines[i].find(french[5].str()), std::string::npos) << gccLines[i];
    }
    EXPECT_EQ(matched, findings);
    EXPECT_EQ(notes, counts["notes"].get<size_t>());
    // A cell's finding gives the map's row and column in its message.
    EXPECT_NE(french.out.find("lignes.xml:"), std::string::npos);
    EXPECT_NE(french.out.find(": rangée 2, colonne 2 : code de case inconnu \"Nope\""),
              std::string::npos)
        << french.out;
}

// Vim's default errorformat, %f:%l:%c: %m, takes the cursor to the unknown code itself.
TEST(CheckReport, VimJumpsToTheCellsOwnLine) {
    Fixture f;
    const ToolRun run = runTool("check lignes.xml", f.folder);
    const std::vector<std::string> file = linesOf(kLinedMap);
    const std::regex errorformat(R"(^([^:]+):(\d+):(\d+): (.*)$)");
    bool found = false;
    for (const std::string& line : linesOf(run.out)) {
        std::smatch jump;
        if (!std::regex_match(line, jump, errorformat) ||
            jump[4].str().find("code de case inconnu") == std::string::npos)
            continue;
        found = true;
        EXPECT_EQ(jump[1], "lignes.xml");
        const size_t lineNumber = std::stoul(jump[2]), column = std::stoul(jump[3]);
        ASSERT_GE(lineNumber, 1u);
        ASSERT_LE(lineNumber, file.size());
        ASSERT_GE(column, 1u);
        EXPECT_EQ(file[lineNumber - 1].substr(column - 1, 4), "Nope")
            << line << "\n  points at: " << file[lineNumber - 1];
    }
    EXPECT_TRUE(found) << run.out;
}

// A file that cannot be loaded is one error line naming the file once, with a reason; check
// goes on with the next file.
TEST(CheckReport, LoadFailuresNameTheFileOnceWithAReason) {
    Fixture f;
    const ToolRun run = runTool("check illisible.xml lignes.xml", f.folder);
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 3u) << run.out;
    std::smatch failure;
    ASSERT_TRUE(std::regex_match(lines[0], failure, kFrenchLine)) << lines[0];
    EXPECT_EQ(failure[1], "illisible.xml");
    EXPECT_EQ(failure[4], "erreur");
    EXPECT_EQ(failure[5].str().find("illisible.xml"), std::string::npos) << lines[0];
    EXPECT_NE(run.out.find("lignes.xml:"), std::string::npos) << "the next file is checked";

    const ToolRun render = runTool("render illisible.xml p.png" + imagesOption(), f.folder);
    EXPECT_EQ(render.status, 2);
    const std::vector<std::string> errors = linesOf(render.errors);
    ASSERT_EQ(errors.size(), 1u) << render.errors;
    EXPECT_TRUE(std::regex_match(errors[0], failure, kFrenchLine)) << errors[0];
    EXPECT_EQ(failure[1], "illisible.xml");
    EXPECT_EQ(failure[5].str().find("illisible.xml"), std::string::npos) << errors[0];
}

// Starts that TinyXML reads otherwise than a plain <Map>, before 300,000 nested elements: each
// file is refused with the reason, status 2, and the program ends by itself.
TEST(CheckReport, DeepNestingBehindAnOddStartIsRefused) {
    TempFolder folder;
    for (const CraftedStart& start : craftedStarts()) {
        folder.write("profond.xml", deeplyNested(start.bytes, 300000));
        const ToolRun run = runTool("check profond.xml", folder);
        EXPECT_EQ(run.status, 2) << start.label << "\n" << run.errors;
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 2u) << start.label << "\n" << run.out;
        std::smatch line;
        ASSERT_TRUE(std::regex_match(lines[0], line, kFrenchLine)) << lines[0];
        EXPECT_EQ(line[1], "profond.xml");
        EXPECT_EQ(line[4], "erreur");
        EXPECT_EQ(line[5], "plus de 100 niveaux d'éléments imbriqués") << start.label;
        EXPECT_EQ(line[6], " [xml-hors-limites]") << start.label;
        EXPECT_EQ(lines[1], "vortanel-map: 1 fichier, 1 constat, 0 remarque");
    }
}

TEST(CheckReport, JsonIsOneDocumentWithEveryFindingAndTheCounts) {
    Fixture f;
    f.folder.write("nombreux.xml", unknownCodes(30));
    const ToolRun run = runTool("check --format=json --max-findings=20 lignes.xml plusieurs.xml "
                                "illisible.xml nombreux.xml",
                                f.folder);
    EXPECT_EQ(run.status, 2);
    json report;
    ASSERT_NO_THROW(report = json::parse(run.out)) << run.out;
    EXPECT_EQ(report["tool"]["name"], "vortanel-map");
    ASSERT_TRUE(report["files"].is_array());
    ASSERT_EQ(report["files"].size(), 4u);
    const char* names[] = {"lignes.xml", "plusieurs.xml", "illisible.xml", "nombreux.xml"};
    json sum = {{"errors", 0}, {"warnings", 0}, {"notes", 0}};
    for (size_t i = 0; i < 4; ++i) {
        const json& file = report["files"][i];
        EXPECT_EQ(file["file"], names[i]);
        EXPECT_EQ(file["loaded"], i != 2) << names[i];
        ASSERT_TRUE(file["findings"].is_array());
        EXPECT_EQ(file["findings"].size() + file["omitted"].get<size_t>(), total(file["counts"]))
            << names[i];
        EXPECT_LE(file["findings"].size(), 20u);
        for (const char* severity : {"errors", "warnings", "notes"})
            sum[severity] = sum[severity].get<size_t>() + file["counts"][severity].get<size_t>();
        for (const json& finding : file["findings"]) {
            EXPECT_EQ(finding["file"], names[i]);
            EXPECT_TRUE(finding["line"].is_number_integer() && finding["line"] >= 1) << finding;
            EXPECT_TRUE(finding["column"].is_number_integer() && finding["column"] >= 1) << finding;
            EXPECT_TRUE(finding["row"].is_null() || finding["row"] >= 1) << finding;
            EXPECT_TRUE(finding["cell"].is_null() || finding["cell"] >= 1) << finding;
            EXPECT_TRUE(!finding["row"].is_null() || finding["cell"].is_null()) << finding;
            EXPECT_TRUE(finding["severity"] == "error" || finding["severity"] == "warning" ||
                        finding["severity"] == "note")
                << finding;
            EXPECT_TRUE(finding["rule"].is_string()) << finding;
            EXPECT_FALSE(finding["message"].get<std::string>().empty()) << finding;
        }
    }
    EXPECT_EQ(report["files"][3]["omitted"], 11) << "30 unknown codes and no exit, 20 shown";
    EXPECT_EQ(report["files"][3]["findings"][0]["row"], 1);
    EXPECT_EQ(report["files"][3]["findings"][0]["cell"], 1);
    EXPECT_EQ(report["files"][3]["findings"][0]["message"],
              "rangée 1, colonne 1 : code de case inconnu \"Nope\"");
    for (const char* severity : {"errors", "warnings", "notes"})
        EXPECT_EQ(report["counts"][severity], sum[severity]) << severity;
    EXPECT_EQ(report["counts"]["files"], 4);
    EXPECT_EQ(report["counts"]["unloadable"], 1);
    EXPECT_EQ(report["status"], 2);
}

TEST(CheckReport, SarifHoldsWhatTheSchemaRequires) {
    Fixture f;
    f.folder.write("nombreux.xml", unknownCodes(8));
    const ToolRun run = runTool("check --format=sarif --max-findings 5 lignes.xml plusieurs.xml "
                                "illisible.xml nombreux.xml",
                                f.folder);
    EXPECT_EQ(run.status, 2);
    json log;
    ASSERT_NO_THROW(log = json::parse(run.out)) << run.out;
    const std::vector<std::string> problems = sarifProblems(log);
    for (const std::string& problem : problems)
        ADD_FAILURE() << "SARIF: " << problem;
    const json& results = log["runs"][0]["results"];
    ASSERT_GE(results.size(), 9u);
    const json counted = json::parse(runTool("check --format=json --max-findings 5 lignes.xml "
                                             "plusieurs.xml illisible.xml nombreux.xml",
                                             f.folder)
                                         .out);
    size_t shown = 0;
    for (const json& file : counted["files"])
        shown += file["findings"].size();
    EXPECT_EQ(results.size(), shown);
    bool cellMessage = false;
    for (const json& result : results)
        cellMessage = cellMessage || result["message"]["text"] ==
                                         "rangée 2, colonne 2 : code de case inconnu \"Nope\"";
    EXPECT_TRUE(cellMessage);
    EXPECT_EQ(log["runs"][0]["invocations"][0]["exitCode"], 2);
    EXPECT_EQ(log["runs"][0]["invocations"][0]["toolExecutionNotifications"].size(), 2u)
        << "the findings left out of plusieurs.xml and nombreux.xml";

    // The check itself finds what is missing.
    json broken = log;
    broken["runs"][0]["tool"]["driver"].erase("name");
    broken["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["region"]["startLine"] = 0;
    broken.erase("version");
    EXPECT_EQ(sarifProblems(broken).size(), problems.size() + 3);
}

// SARIF says how its columns count, code points, which a map file's bytes are; and a run
// that could not check a file did not succeed.
TEST(CheckReport, SarifSaysHowColumnsCountAndWhetherTheRunSucceeded) {
    Fixture f;
    // "é" and "ç" are one byte each in an ISO-8859-1 file, one code point each.
    const std::string accented = "<Map Name=\"\xE9t\xE9\" Width=\"3\" Height=\"1\" ReadOnly=\"1\">"
                                 "<Data>\"Avatar1,Exit,\xE7"
                                 "a\"</Data><Gateways>\"0,0\"</Gateways>"
                                 "<Infos><Goals><Goal Gather=\"0\"/></Goals></Infos></Map>";
    f.folder.write("accents.xml", accented);
    struct Case {
        std::string files;
        int status;
        bool successful;
    } cases[] = {
        {"remarque.xml", 0, true},
        {"accents.xml", 1, true},
        {"lignes.xml illisible.xml", 2, false},
        {"absent.xml lignes.xml", 2, false},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool("check --format=sarif " + c.files, f.folder);
        EXPECT_EQ(run.status, c.status) << c.files;
        json log;
        ASSERT_NO_THROW(log = json::parse(run.out)) << run.out;
        const json& sarifRun = log["runs"][0];
        EXPECT_EQ(sarifRun["columnKind"], "unicodeCodePoints") << c.files;
        EXPECT_EQ(sarifRun["invocations"][0]["executionSuccessful"], c.successful) << c.files;
        EXPECT_EQ(sarifRun["invocations"][0]["exitCode"], c.status) << c.files;
        EXPECT_TRUE(sarifProblems(log).empty()) << c.files;
    }
    // The unknown code's column, counted in the file's characters, is where "ça" starts.
    const json log = json::parse(runTool("check --format=sarif accents.xml", f.folder).out);
    const json& region = log["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["region"];
    EXPECT_EQ(region["startLine"], 1);
    EXPECT_EQ(accented.substr(region["startColumn"].get<size_t>() - 1, 2), "\xE7"
                                                                           "a");
}

// A file of countless findings prints --max-findings of them (100 by default), then how many
// were left out; the count and the status hold them all.
TEST(CheckReport, OutputIsBoundedButEveryFindingCounts) {
    TempFolder folder;
    folder.write("codes.xml", unknownCodes(250)); // 250 errors and a remark (no exit)
    // The line left out counts findings and remarks apart, as the summary does.
    struct Case {
        std::string options;
        size_t lines;
        std::string leftOut;
    } cases[] = {
        {"", 100, "codes.xml: … et 150 autres constats et 1 autre remarque\n"},
        {"--max-findings=5 ", 5, "codes.xml: … et 245 autres constats et 1 autre remarque\n"},
        {"--max-findings 249 ", 249, "codes.xml: … et 1 autre constat et 1 autre remarque\n"},
        {"--max-findings 250 ", 250, "codes.xml: … et 1 autre remarque\n"},
        {"--max-findings=0 ", 251, ""},
        {"--max-findings=1000000000 ", 251, ""},
        {"--max-findings=99999999999999999999999 ", 251, ""},
        {"--format=gcc --max-findings=1 ", 1,
         "codes.xml: … et 249 autres constats et 1 autre remarque\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool("check " + c.options + "codes.xml", folder);
        EXPECT_EQ(run.status, 1) << c.options;
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), c.lines + (c.leftOut.empty() ? 1 : 2)) << c.options;
        for (size_t i = 0; i < c.lines; ++i)
            EXPECT_EQ(lines[i].rfind("codes.xml:", 0), 0u) << lines[i];
        if (!c.leftOut.empty()) {
            EXPECT_EQ(lines[c.lines] + "\n", c.leftOut) << c.options;
        }
        EXPECT_EQ(lines.back(), "vortanel-map: 1 fichier, 250 constats, 1 remarque") << c.options;
    }
}

TEST(CheckReport, StrictCountsRemarksForTheStatus) {
    Fixture f;
    struct Case {
        std::string arguments;
        int status;
    } cases[] = {
        {"check remarque.xml", 0},
        {"check --strict remarque.xml", 1},
        {"check --strict --format=json remarque.xml", 1},
        {"check --strict lignes.xml", 1},
        {"check --strict remarque.xml illisible.xml", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runTool(c.arguments, f.folder).status, c.status) << c.arguments;
    EXPECT_NE(runTool("check remarque.xml", f.folder).out.find(": remarque: aucune sortie"),
              std::string::npos);
}

// "-" is standard input, reported under that name, and can sit among files.
TEST(CheckReport, DashReadsStandardInput) {
    Fixture f;
    const ToolRun named = runTool("check lignes.xml", f.folder);
    const ToolRun piped = runTool("check - <lignes.xml", f.folder);
    const ToolRun among = runTool("check remarque.xml - plusieurs.xml <lignes.xml", f.folder);
    EXPECT_EQ(piped.status, named.status);
    std::string expected = named.out;
    for (size_t at; (at = expected.find("lignes.xml:")) != std::string::npos;)
        expected.replace(at, 10, "-");
    EXPECT_EQ(piped.out, expected);
    EXPECT_NE(among.out.find(linesOf(expected)[0]), std::string::npos) << among.out;
    EXPECT_NE(among.out.find("vortanel-map: 3 fichiers"), std::string::npos) << among.out;
    const ToolRun empty = runTool("check - </dev/null", f.folder);
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out.rfind("-:", 0), 0u) << empty.out;
    // A folder is no file, named or given as standard input.
    for (const std::string arguments : {"check - <.", "check ."}) {
        const ToolRun folder = runTool(arguments, f.folder);
        EXPECT_EQ(folder.status, 2) << arguments;
        EXPECT_NE(folder.out.find("[pas-un-fichier]\n"), std::string::npos) << folder.out;
    }
}

// The checker keeps only the findings that are printed: a million of them are checked in
// the memory of a few, and the lines printed are the first ones, by place in the file.
TEST(CheckReport, CountlessFindingsTakeTheMemoryOfThosePrinted) {
    TempFolder folder;
    const std::string limited = addressSpaceLimit(150000); // 150 MB
    if (!startsWithin(limited, folder))
        GTEST_SKIP() << kNoLimitedStart;
    std::string rows;
    std::string codes = "\"";
    for (int i = 0; i < 1000; ++i)
        codes += "Nope,";
    codes += "Avatar1\"\n";
    for (int i = 0; i < 1000; ++i)
        rows += codes;
    folder.write("codes.xml",
                 "<Map Name=\"n\" Width=\"1001\" Height=\"1000\" ReadOnly=\"1\">\n<Data>" + rows +
                     "</Data>\n<Gateways>\"1000,0\"</Gateways><Infos><Goals><Goal Gather=\"0\"/>"
                     "</Goals></Infos></Map>\n");
    const ToolRun run = runTool("check --max-findings=3 codes.xml", folder, "", limited);
    EXPECT_EQ(run.status, 1) << run.out << run.errors;
    EXPECT_EQ(run.out,
              "codes.xml:2:8: erreur: rangée 1, colonne 1 : code de case inconnu \"Nope\" "
              "[code-inconnu]\n"
              "codes.xml:2:13: erreur: rangée 1, colonne 2 : code de case inconnu \"Nope\" "
              "[code-inconnu]\n"
              "codes.xml:2:18: erreur: rangée 1, colonne 3 : code de case inconnu \"Nope\" "
              "[code-inconnu]\n"
              "codes.xml: … et 999997 autres constats et 1 autre remarque\n"
              "vortanel-map: 1 fichier, 1000000 constats, 1 remarque\n");
}

// Names with control bytes, bytes that are not UTF-8 or backslashes print on one line with
// those bytes written \xNN: a line feed cannot forge a finding, an escape byte never reaches
// the terminal. JSON gives the same text; SARIF percent-encodes the bytes.
TEST(CheckReport, NamesArePrintedEscaped) {
    TempFolder folder;
    struct Case {
        std::string name, printed, uri;
    } cases[] = {
        {"a\nb.xml:9:9: erreur: faux", "a\\x0Ab.xml:9:9: erreur: faux",
         "a%0Ab.xml%3A9%3A9%3A%20erreur%3A%20faux"},
        {"\x1b[31mrouge.xml", "\\x1B[31mrouge.xml", "%1B%5B31mrouge.xml"},
        {"caf\xe9.xml", "caf\\xE9.xml", "caf%E9.xml"},
        {"\xc2\x9b"
         "2J.xml",
         "\\xC2\\x9B2J.xml", "%C2%9B2J.xml"},
        {"été.xml", "été.xml", "%C3%A9t%C3%A9.xml"},
        {"anti\\x41.xml", "anti\\x5Cx41.xml", "anti%5Cx41.xml"},
    };
    for (const Case& c : cases) {
        folder.write(c.name, kLinedMap);
        const std::string name = shellQuoted(c.name);
        const ToolRun text = runTool("check " + name, folder);
        EXPECT_EQ(text.status, 1) << c.printed;
        const std::vector<std::string> lines = linesOf(text.out);
        ASSERT_EQ(lines.size(), 4u) << text.out; // three findings and the count
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(lines[i].rfind(c.printed + ":", 0), 0u) << lines[i];
        for (const char byte : text.out) {
            const unsigned char b = static_cast<unsigned char>(byte);
            EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F)) << c.printed << ": byte " << int(b);
        }

        const json report = json::parse(runTool("check --format=json " + name, folder).out);
        EXPECT_EQ(report["files"][0]["file"], c.printed);
        EXPECT_EQ(report["files"][0]["findings"][0]["file"], c.printed);
        const json log = json::parse(runTool("check --format=sarif " + name, folder).out);
        EXPECT_EQ(log["runs"][0]["results"][0]["locations"][0]["physicalLocation"]
                     ["artifactLocation"]["uri"],
                  c.uri);

        const ToolRun render = runTool("render " + name + " " + name, folder);
        EXPECT_EQ(render.status, 2);
        EXPECT_EQ(linesOf(render.errors).size(), 1u) << render.errors;
        EXPECT_NE(render.errors.find("\"" + c.printed + "\""), std::string::npos) << render.errors;
    }
}

// Standard input that never ends, with too little memory to hold it, is one file that cannot
// be loaded, told as such; the next file is still checked.
TEST(CheckReport, EndlessStandardInputIsToldAndTheNextFileChecked) {
    Fixture f;
    const std::string limited = addressSpaceLimit(400000); // 400 MB
    if (!startsWithin(limited, f.folder))
        GTEST_SKIP() << kNoLimitedStart;
    const ToolRun run = runTool("check - lignes.xml </dev/zero", f.folder, "", limited);
    EXPECT_EQ(run.status, 2) << run.errors;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], "-:1:1: erreur: lecture de l'entrée standard impossible : mémoire "
                        "insuffisante [memoire-insuffisante]");
    EXPECT_NE(run.out.find("lignes.xml:3:4: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("vortanel-map: 2 fichiers"), std::string::npos) << run.out;
}

// A report that cannot be written fails with status 2 and says why on standard error.
TEST(CheckReport, FailedWritesGiveStatusTwoAndAReason) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full to write to";
    Fixture f;
    struct Case {
        std::string arguments, redirection, reason;
    } cases[] = {
        // clang-format off
        {"check lignes.xml", ">/dev/full", "impossible d'écrire le rapport sur la sortie standard : le disque est plein"},
        {"check --format=json lignes.xml", ">/dev/full", "le disque est plein"},
        {"check --format=sarif remarque.xml", ">/dev/full", "le disque est plein"},
        {"check remarque.xml", ">&-", "impossible d'écrire le rapport sur la sortie standard : elle est fermée"},
        {"--help", ">/dev/full", "impossible d'écrire sur la sortie standard : le disque est plein"},
        {"check --help", ">&-", "elle est fermée"},
        {"render lignes.xml -" + imagesOption(), ">/dev/full", "impossible d'écrire l'image sur la sortie standard : le disque est plein"},
        // clang-format on
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments, f.folder, c.redirection);
        EXPECT_EQ(run.status, 2) << c.arguments << " " << c.redirection;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << c.arguments << "\n"
                                                                << run.errors;
    }
}

// Each file's findings are out before the next file is read: the test sees the first file's
// lines while the second, standard input, has not been written yet.
TEST(CheckReport, FindingsAreOutFileByFile) {
    Fixture f;
    int input[2], output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        for (int fd : {input[0], input[1], output[0], output[1]})
            close(fd);
        if (chdir(f.folder.path().c_str()) == 0)
            execl(TOOL_PROGRAM, TOOL_PROGRAM, "check", "lignes.xml", "-", nullptr);
        _exit(127);
    }
    close(input[0]);
    close(output[1]);

    // Read until the first file's count of findings is out, for 60 seconds at most.
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::count(seen.begin(), seen.end(), '\n') < 3 &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd ready{output[0], POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = read(output[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        seen.append(chunk, size_t(got));
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 3) << seen;
    EXPECT_EQ(seen.find("-:"), std::string::npos) << seen;

    // Then standard input: its findings and the count follow.
    const std::string map = kOnlyARemark;
    EXPECT_EQ(write(input[1], map.data(), map.size()), ssize_t(map.size()));
    close(input[1]);
    char chunk[4096];
    for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;)
        seen.append(chunk, size_t(got));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(seen.find("\n-:"), std::string::npos) << seen;
    EXPECT_NE(seen.find("remarque: aucune sortie"), std::string::npos) << seen;
    EXPECT_NE(seen.find("vortanel-map: 2 fichiers, 2 constats, 2 remarques"), std::string::npos)
        << seen;
}

// Whatever bytes a message holds, each format stays what it claims: one line a finding with
// no control byte, or a document that parses.
TEST(CheckReport, ReportsStayValidWhateverTheMessagesHold) {
    const std::string name = "a\nb\xff.xml";
    FindingCounts counts;
    counts.warnings = 1;
    counts.notes = 1;
    const MapFileReport report{
        true,
        {{MapFileFinding::kWarning, "r\x1b", 2, 3, 1, 1, "\x1b[2J \xff \xc3\xa9 \"\\ \n fin"},
         {MapFileFinding::kNote, "", 0, 0, 0, 0, "remarque"}},
        counts};
    for (const ReportFormat format :
         {ReportFormat::kText, ReportFormat::kGcc, ReportFormat::kJson, ReportFormat::kSarif}) {
        std::ostringstream out;
        {
            const std::unique_ptr<ReportPrinter> printer = makeReportPrinter(format, out);
            printer->startFile(name);
            printer->fileRead(report.loaded);
            for (const MapFileFinding& finding : report.findings)
                printer->finding(finding);
            printer->endFile(report.counts);
            printer->printEnd({1, 0, counts, 1});
        }
        const std::string text = out.str();
        if (format == ReportFormat::kText || format == ReportFormat::kGcc) {
            EXPECT_EQ(linesOf(text).size(), 3u) << text;
            for (const char byte : text)
                EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << text;
            EXPECT_EQ(linesOf(text)[0].rfind("a\\x0Ab\\xFF.xml:2:3: ", 0), 0u) << text;
            continue;
        }
        json document;
        ASSERT_NO_THROW(document = json::parse(text)) << text;
        const std::string message =
            format == ReportFormat::kJson
                ? document["files"][0]["findings"][0]["message"].get<std::string>()
                : document["runs"][0]["results"][0]["message"]["text"].get<std::string>();
        EXPECT_EQ(message.find("fin"), message.size() - 3) << message;
        EXPECT_NE(message.find("é"), std::string::npos) << message;
    }
}

// A message goes into the JSON report exactly as the JSON library writes it, byte for byte,
// whether it needs escapes, is well-formed UTF-8 or not.
TEST(CheckReport, JsonMessagesAreWrittenAsTheLibraryWritesThem) {
    const std::vector<std::string> messages = {
        "rangée 1, colonne 2 : code de case inconnu « Nope »",
        "plain",
        "",
        "\x7f del",
        "quote \" and \\ backslash",
        "tab\there",
        "\x01 control",
        "four \xf0\x9f\x98\x80 bytes",
        "top \xf4\x8f\xbf\xbf",
        "past \xf4\x90\x80\x80",
        "overlong \xc0\x80",
        "overlong \xe0\x80\xaf",
        "surrogate \xed\xa0\x80",
        "lone \x80",
        "cut \xe2\x82",
        "cut at end \xc3",
        "\xff\xfe",
        "e \xe2\x82\xac euro",
    };
    for (const std::string& message : messages) {
        std::ostringstream out;
        {
            const std::unique_ptr<ReportPrinter> printer =
                makeReportPrinter(ReportFormat::kJson, out);
            printer->startFile("a.xml");
            printer->fileRead(true);
            printer->finding({MapFileFinding::kWarning, "r", 1, 1, 0, 0, message});
            FindingCounts counts;
            counts.warnings = 1;
            printer->endFile(counts);
            printer->printEnd({1, 0, counts, 1});
        }
        const std::string text = out.str();
        const std::string key = "\"message\":";
        const size_t start = text.find(key);
        const size_t end = text.find("}],\"omitted\"");
        ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << text;
        const std::string written = text.substr(start + key.size(), end - start - key.size());
        EXPECT_EQ(written, json(message).dump(-1, ' ', false, json::error_handler_t::replace))
            << message;
    }
}
