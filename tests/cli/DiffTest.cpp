// vortanel-map diff and cells: what changed from one map to another as the editor reads them,
// in check's layout, and the same through git in a repository of its own.
#include "Shell.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct MapText {
    std::string name = "Essai", width = "3", height = "2", readOnly = "1";
    std::vector<std::string> rows = {"Avatar1,      .,       ", "  Stone,   Diam,   Exit"};
    std::string gateway = "0,0", gather = "1";
};

// A map file laid out as the editor writes it: the Map element on line 1, the rows on lines 3
// and 4, the gateway on line 6 and the goal on line 9.
std::string mapFile(const MapText& map) {
    std::string data;
    for (const std::string& row : map.rows)
        data += "\"" + row + "\"\n";
    return "<Map Name=\"" + map.name + "\" Width=\"" + map.width + "\" Height=\"" + map.height +
           "\" ReadOnly=\"" + map.readOnly + "\">\n    <Data>\n" + data +
           "</Data>\n    <Gateways Nbr=\"1\">\"" + map.gateway +
           "\"</Gateways>\n    <Infos GameDifficulty=\"Easy\">\n        <Goals Time=\"80\">\n"
           "            <Goal Gather=\"" +
           map.gather +
           "\" Item=\"Diam\" Points=\"10\" />\n        </Goals>\n    </Infos>\n</Map>\n";
}

MapText withRows(std::vector<std::string> rows) {
    MapText map;
    map.rows = std::move(rows);
    return map;
}

} // namespace

// What the editor does not read is no change: layout, references, line ends, comments and
// what stands outside <Map>, the colour a diamond loads in, and what the file puts on the
// gateway's cell, where the editor always puts the miner.
TEST(Diff, FilesThatTheEditorReadsAlikeAreTheSame) {
    TempFolder folder;
    folder.write("ancienne.xml", mapFile({}));
    const std::string variants[] = {
        // every row on one line, written with references, CR LF line ends
        "<!-- niveau 1 -->\r\n<Map ReadOnly=\"7\" Height=\"2\" Width=\"3\" Name=\"Essai\"><Data>"
        "&quot;Avatar1,.,&quot; &#x0A;&quot;Stone,Diam,Exit&quot;</Data>\r\n<Gateways>"
        "&quot;0,0&quot;</Gateways><Infos><Goals><Goal Gather=\"1\"/></Goals></Infos>"
        "<!-- fin --></Map>\r\n<Autre/>",
        // stone on the gateway's cell
        mapFile(withRows({"Stone,.,", "Stone,Diam,Exit"})),
    };
    for (const std::string& variant : variants) {
        folder.write("nouvelle.xml", variant);
        const ToolRun run = runTool("diff ancienne.xml nouvelle.xml", folder);
        EXPECT_EQ(run.status, 0) << variant << "\n" << run.out << run.errors;
        EXPECT_EQ(run.out, "vortanel-map: 0 changement\n") << variant;
    }
    const ToolRun itself = runTool("diff ancienne.xml ancienne.xml", folder);
    EXPECT_EQ(itself.status, 0);
}

// Each changed cell is one line, placed where the new file gives its code (or where its row
// ends, when the row does not give it), named by its tile, or by its code when it has none.
TEST(Diff, EachChangedCellIsALineAtItsCode) {
    TempFolder folder;
    folder.write("ancienne.xml", mapFile({}));
    struct Case {
        std::vector<std::string> rows;
        std::string lines;
    } cases[] = {
        {{"Avatar1,  Stone,       ", "  Stone,   Diam,   Exit"},
         "nouvelle.xml:3:12: remarque: rangée 1, colonne 2 : terre → pierre [case-changee]\n"},
        {{"Avatar1,    Foo,       ", "  Stone,   Diam,   Exit"},
         "nouvelle.xml:3:14: remarque: rangée 1, colonne 2 : terre → \"Foo\" [case-changee]\n"},
        {{"Avatar1,     --,     M2", "S1W2,StW3,Exit"},
         "nouvelle.xml:3:15: remarque: rangée 1, colonne 2 : terre → \"--\" [case-changee]\n"
         "nouvelle.xml:3:23: remarque: rangée 1, colonne 3 : vide → monstre rouge "
         "[case-changee]\n"
         "nouvelle.xml:4:2: remarque: rangée 2, colonne 1 : pierre → mur indestructible 2 "
         "[case-changee]\n"
         "nouvelle.xml:4:7: remarque: rangée 2, colonne 2 : diamant → mur de pierre 3 "
         "[case-changee]\n"},
        // the row is short: the exit is gone, and the line is at the row's closing quote
        {{"Avatar1,      .,       ", "  Stone,   Diam"},
         "nouvelle.xml:4:17: remarque: rangée 2, colonne 3 : sortie → vide [case-changee]\n"},
        // the second row is missing: at the end of the text
        {{"Avatar1,      .,       "},
         "nouvelle.xml:4:1: remarque: rangée 2, colonne 1 : pierre → vide [case-changee]\n"
         "nouvelle.xml:4:1: remarque: rangée 2, colonne 2 : diamant → vide [case-changee]\n"
         "nouvelle.xml:4:1: remarque: rangée 2, colonne 3 : sortie → vide [case-changee]\n"},
    };
    for (const Case& c : cases) {
        folder.write("nouvelle.xml", mapFile(withRows(c.rows)));
        const ToolRun run = runTool("diff ancienne.xml nouvelle.xml", folder);
        EXPECT_EQ(run.status, 1) << c.lines << run.errors;
        const size_t count = std::count(c.lines.begin(), c.lines.end(), '\n');
        EXPECT_EQ(run.out, c.lines + "vortanel-map: " + std::to_string(count) + " changement" +
                               (count > 1 ? "s" : "") + " (" + std::to_string(count) + " case" +
                               (count > 1 ? "s" : "") + ", 0 propriété)\n");
    }
    // A text written with references is read again as TinyXML reads it.
    folder.write("nouvelle.xml",
                 "<Map Name=\"Essai\" Width=\"3\" Height=\"2\" ReadOnly=\"1\">\n"
                 "<Data>&quot;Avatar1,Stone,&quot;&#x0A;&quot;Stone,Diam,Exit&quot;</Data>\n"
                 "<Gateways>\"0,0\"</Gateways><Infos><Goals><Goal Gather=\"1\"/></Goals>"
                 "</Infos></Map>\n");
    EXPECT_EQ(runTool("diff ancienne.xml nouvelle.xml", folder).out,
              "nouvelle.xml:2:21: remarque: rangée 1, colonne 2 : terre → pierre [case-changee]\n"
              "vortanel-map: 1 changement (1 case, 0 propriété)\n");
    // References inside the rows, and white space that TinyXML condenses.
    folder.write("nouvelle.xml",
                 "<Map Name=\"Essai\" Width=\"3\" Height=\"2\" ReadOnly=\"1\">\n"
                 "<Data>\"Avatar1,&#x53;tone,\"\n\"Stone,\n\t  &#x45;xit,Exit\"</Data>\n"
                 "<Gateways>\"0,0\"</Gateways><Infos><Goals><Goal Gather=\"1\"/></Goals>"
                 "</Infos></Map>\n");
    EXPECT_EQ(runTool("diff ancienne.xml nouvelle.xml", folder).out,
              "nouvelle.xml:2:16: remarque: rangée 1, colonne 2 : terre → pierre [case-changee]\n"
              "nouvelle.xml:4:4: remarque: rangée 2, colonne 2 : diamant → sortie [case-changee]\n"
              "vortanel-map: 2 changements (2 cases, 0 propriété)\n");
    // Unknown codes are told apart: one unknown code for another is a change.
    folder.write("ancienne.xml", mapFile(withRows({"Avatar1,Foo,", "Stone,Diam,Exit"})));
    folder.write("nouvelle.xml", mapFile(withRows({"Avatar1,Bar,", "Stone,Diam,Exit"})));
    const ToolRun codes = runTool("diff ancienne.xml nouvelle.xml", folder);
    EXPECT_EQ(codes.status, 1);
    EXPECT_NE(codes.out.find(":3:10: remarque: rangée 1, colonne 2 : \"Foo\" → \"Bar\" "
                             "[case-changee]\n"),
              std::string::npos)
        << codes.out;
}

// The bytes at a line's "L:C" place in `text`.
std::string bytesAt(const std::string& text, long line, long column, size_t count) {
    size_t at = 0;
    for (long l = 1; l < line; ++l)
        at = text.find('\n', at) + 1;
    return text.substr(at + size_t(column) - 1, count);
}

// Wherever the layout puts a row's cells (blanks, tabs, line breaks inside a row), each change
// is placed at its code, whether the file is small enough for TinyXML to read its Data text or
// large enough for the reader to take it from the file's bytes.
TEST(Diff, ChangesArePlacedAtTheirCodesInEveryLayout) {
    TempFolder folder;
    for (int rows : {4, 400}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        std::string oldData, newData;
        for (int y = 0; y < rows; ++y) {
            const std::string layout = y % 3 == 0 ? " ,\t" : y % 3 == 1 ? ",\n   " : " \t,  ";
            std::string was = "\"", is = "\"";
            for (int x = 0; x < 20; ++x) {
                const bool changed = (x * 7 + y) % 13 == 0;
                was += (x > 0 ? layout : "") + std::string(x % 2 ? "Stone" : ".");
                is += (x > 0 ? layout : "") + std::string(changed ? "Exit" : x % 2 ? "Stone" : ".");
            }
            oldData += was + "\"\n";
            newData += is + (y % 2 ? "\"  \t\n" : "\"\n");
        }
        const auto file = [&](const std::string& data) {
            return "<Map Name=\"n\" Width=\"20\" Height=\"" + std::to_string(rows) +
                   "\" ReadOnly=\"0\">\n<Data>\n" + data +
                   "</Data><Gateways>\"0,0\"</Gateways></Map>\n";
        };
        folder.write("ancienne.xml", file(oldData));
        const std::string newFile = file(newData);
        folder.write("nouvelle.xml", newFile);
        const ToolRun run = runTool("diff --max-findings=0 ancienne.xml nouvelle.xml", folder);
        ASSERT_EQ(run.status, 1) << run.errors;
        size_t changes = 0;
        for (const std::string& line : linesOf(run.out)) {
            long l = 0, c = 0;
            if (std::sscanf(line.c_str(), "nouvelle.xml:%ld:%ld:", &l, &c) != 2)
                continue;
            ++changes;
            EXPECT_EQ(bytesAt(newFile, l, c, 4), "Exit") << line;
        }
        EXPECT_GE(changes, size_t(rows)); // every row has one at least
    }
}

// Each setting that changed is a line at its attribute or element, in the file's order with
// the cells; a new size is one line, and the cells of the area both maps have are compared.
TEST(Diff, EachChangedSettingIsALine) {
    TempFolder folder;
    folder.write("ancienne.xml", mapFile({}));
    MapText changed;
    changed.name = "Autre";
    changed.width = "4";
    changed.height = "3";
    changed.readOnly = "0";
    changed.rows = {"Avatar1,  Stone,       ,  Stone", "  Stone,   Diam,   Exit, Stone"};
    changed.gateway = "0,1";
    changed.gather = "3";
    folder.write("nouvelle.xml", mapFile(changed));
    const ToolRun run = runTool("diff ancienne.xml nouvelle.xml", folder);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.out,
              "nouvelle.xml:1:6: remarque: nom : \"Essai\" → \"Autre\" [nom-change]\n"
              "nouvelle.xml:1:19: remarque: taille : 3 × 2 → 4 × 3 (largeur × hauteur) "
              "[taille-changee]\n"
              "nouvelle.xml:1:40: remarque: lecture seule : oui → non [lecture-seule-changee]\n"
              "nouvelle.xml:3:12: remarque: rangée 1, colonne 2 : terre → pierre [case-changee]\n"
              "nouvelle.xml:4:4: remarque: rangée 2, colonne 1 : pierre → mineur [case-changee]\n"
              "nouvelle.xml:6:23: remarque: passage : (0, 0) → (0, 1) [passage-change]\n"
              "nouvelle.xml:9:19: remarque: objectif de diamants : 1 → 3 [objectif-change]\n"
              "vortanel-map: 7 changements (2 cases, 5 propriétés)\n");
    // Only the height: one line at Height.
    MapText taller;
    taller.height = "5";
    folder.write("nouvelle.xml", mapFile(taller));
    EXPECT_EQ(runTool("diff ancienne.xml nouvelle.xml", folder).out,
              "nouvelle.xml:1:29: remarque: taille : 3 × 2 → 3 × 5 (largeur × hauteur) "
              "[taille-changee]\n"
              "vortanel-map: 1 changement (0 case, 1 propriété)\n");
}

namespace {

// One side of a generated pair: what a cell holds depends on its place alone, so that two
// sides of different sizes agree on the area they share unless told otherwise.
struct GeneratedMap {
    GeneratedMap(int width, int height, std::string gateway = "0,0", int changes = 0,
                 std::string edits = "", bool padded = false, bool references = false,
                 int rowsGiven = -1, int shortRow = -1)
        : width(width), height(height), gateway(std::move(gateway)), changes(changes),
          edits(std::move(edits)), padded(padded), references(references), rowsGiven(rowsGiven),
          shortRow(shortRow) {}

    int width, height;
    std::string gateway;
    int changes;       // seed of the cells changed from the generated ones; 0: none
    std::string edits; // "x,y=code ..." put over the cells, the gateway's cell too
    bool padded;       // each code padded to 7 bytes: 2048 cells give 16 KiB of text
    bool references;   // some codes written with character references
    int rowsGiven;     // how many rows the text gives: the height unless said
    int shortRow;      // a row that gives only half its cells
};

uint32_t mixed(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 13);
}

std::string generatedCode(const GeneratedMap& map, int x, int y) {
    // Known codes, the diamond, codes not in the table ("--" is in it, with no tile).
    static const char* const kCodes[] = {".",    ".",      "",   "",    "Stone", "Stone",
                                         "Diam", "Diam",   "M2", "M1",  "S1W1",  "StW3",
                                         "Exit", "Amoeba", "--", "Foo", "Bar",   "Avatar1"};
    constexpr uint32_t kCount = sizeof kCodes / sizeof *kCodes;
    std::string code = kCodes[mixed(x, y, 0) % kCount];
    if (map.changes != 0 && mixed(x, y, map.changes) % 5 == 0)
        code = kCodes[mixed(x, y, map.changes + 1) % kCount];
    std::istringstream edits(map.edits);
    for (std::string edit; edits >> edit;) {
        int ex = 0, ey = 0, taken = 0;
        if (std::sscanf(edit.c_str(), "%d,%d=%n", &ex, &ey, &taken) >= 2 && ex == x && ey == y)
            code = edit.substr(size_t(taken));
    }
    return code;
}

std::string generatedFile(const GeneratedMap& map) {
    std::string data;
    const int rows = map.rowsGiven >= 0 ? map.rowsGiven : map.height;
    for (int y = 0; y < rows; ++y) {
        data += '"';
        const int cells = y == map.shortRow ? map.width / 2 : map.width;
        for (int x = 0; x < cells; ++x) {
            std::string code = generatedCode(map, x, y);
            if (map.references && (x + y) % 3 == 0 && !code.empty()) {
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%X;", unsigned(code[0]));
                code = reference + code.substr(1);
            }
            if (map.padded)
                code.insert(0, code.size() < 7 ? 7 - code.size() : 0, ' ');
            data += (x > 0 ? "," : "") + code;
        }
        data += "\"\n";
    }
    return "<Map Name=\"n\" Width=\"" + std::to_string(map.width) + "\" Height=\"" +
           std::to_string(map.height) + "\" ReadOnly=\"0\">\n<Data>\n" + data +
           "</Data>\n<Gateways Nbr=\"1\">\"" + map.gateway + "\"</Gateways>\n</Map>\n";
}

// A cells listing: its settings, then the name of each cell, row after row.
struct CellsListing {
    std::vector<std::string> settings;
    int width = 0, height = 0;
    std::vector<std::string> names;
};

CellsListing cellsListing(const std::string& out) {
    CellsListing listing;
    std::vector<std::string> lines = linesOf(out);
    if (lines.size() < 5)
        return listing;
    listing.settings.assign(lines.begin(), lines.begin() + 5);
    std::sscanf(lines[1].c_str(), "taille : %d × %d", &listing.width, &listing.height);
    for (size_t i = 5; i < lines.size(); ++i)
        listing.names.push_back(lines[i].substr(lines[i].find(" : ") + 3));
    return listing;
}

} // namespace

// The cells diff tells changed are exactly those whose names differ in the two maps' cells
// listings, over the area both maps have, whichever way each file is read (TinyXML's parse of
// a small or referenced text, the one-pass read of a large one), whatever the sizes, the
// unknown codes and where the gateway stands.
TEST(Diff, ChangedCellsAreTheDifferencesOfTheCellsListings) {
    TempFolder folder;
    using M = GeneratedMap;
    struct Case {
        const char* what;
        GeneratedMap old, now;
    } cases[] = {
        // clang-format off
        {"small, some cells changed", M{6, 4}, M{6, 4, "0,0", 1}},
        {"small, other sides", M{7, 3, "1,1"}, M{5, 6, "1,1", 2}},
        {"large, some cells changed", M{64, 40, "3,3", 0, "", true}, M{64, 40, "3,3", 3, "", true}},
        {"large, other sides", M{70, 36, "0,0", 0, "", true}, M{60, 44, "0,0", 5, "", true}},
        {"large against small", M{64, 40, "2,2", 0, "", true}, M{10, 8, "2,2", 7}},
        {"large with references", M{64, 40, "0,0", 0, "", true, true}, M{64, 40, "0,0", 4, "", true}},
        {"small with references", M{9, 5, "0,0", 0, "", false, true}, M{9, 5, "0,0", 6}},
        // Where both give 0 but the codes differ, and the same unknown code on both.
        {"unknown codes", M{8, 3, "0,0", 0, "1,0=Foo 2,0=Foo 3,1=Bar 4,1=Foo 5,2=Bar"},
                          M{8, 3, "0,0", 0, "1,0=Foo 2,0=Bar 3,1= 4,1=. 5,2=F&amp;o"}},
        {"unknown codes, large", M{64, 40, "0,0", 0, "1,0=Foo 2,0=Foo 3,9=Bar 4,39=Foo", true},
                                 M{64, 40, "0,0", 0, "1,0=Foo 2,0=Bar 3,9= 4,39=Zut", true}},
        {"unknown code against a known one", M{8, 3, "0,0", 0, "1,1=Foo 2,2=Stone"},
                                             M{8, 3, "0,0", 0, "1,1=Stone 2,2=Zut"}},
        // The miner goes on the gateway's cell, whatever the file puts there.
        {"gateway's cell", M{8, 3, "2,1", 0, "2,1=Foo"}, M{8, 3, "2,1", 0, "2,1=Bar"}},
        {"gateway's cell, known codes", M{8, 3, "3,2", 0, "3,2=Stone"}, M{8, 3, "3,2", 0, "3,2=Exit"}},
        {"gateway's cell, large", M{64, 40, "5,30", 0, "5,30=Foo", true, true}, M{64, 40, "5,30", 0, "5,30=Stone", true}},
        {"gateway moved", M{8, 3, "1,1", 0, "1,1=Foo 4,2=Bar"}, M{8, 3, "4,2", 0, "1,1=Foo 4,2=Bar"}},
        {"gateway moved, large", M{64, 40, "1,1", 0, "", true}, M{64, 40, "60,39", 2, "", true}},
        {"gateway outside", M{8, 3, "500,2", 0, "0,0=Foo"}, M{8, 3, "2,4000", 0, "0,0=Bar"}},
        {"gateway negative", M{8, 3, "-1,0", 0, "0,0=Foo"}, M{8, 3, "0,-3", 1, "0,0=Foo"}},
        {"gateway outside one side", M{10, 3, "8,1", 0, "8,1=Foo"}, M{6, 5, "8,1", 0, "8,1=Foo"}},
        {"gateway inside one side", M{8, 3, "2,1"}, M{8, 3, "9,1", 0, "9,1=Foo"}},
        {"rows short and missing", M{8, 5, "0,0", 0, "", false, false, 3, 1}, M{8, 5, "0,0", 1}},
        {"rows short and missing, large", M{64, 50, "0,0", 0, "", true, false, 40, 7},
                                          M{64, 50, "0,0", 2, "", true, false, -1, 12}},
        {"more rows than the height", M{8, 3, "0,0", 0, "", false, false, 6}, M{8, 3, "0,0", 1}},
        {"no columns", M{0, 5}, M{6, 4}},
        {"no rows", M{6, 0}, M{6, 4, "0,0", 1}},
        {"no cells on either side", M{0, 3}, M{4, 0}},
        {"one row of 4096", M{4096, 1, "7,0", 0, "", true}, M{4096, 1, "7,0", 3}},
        {"one column of 4096", M{1, 4096, "0,9"}, M{1, 4096, "0,9", 3, "", true}},
        {"a row against a column", M{4096, 1, "9,0", 2, "", false, true}, M{1, 4096, "0,9", 3, "0,0=Foo"}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("ancienne.xml", generatedFile(c.old));
        folder.write("nouvelle.xml", generatedFile(c.now));
        const ToolRun oldCells = runTool("cells ancienne.xml", folder);
        const ToolRun newCells = runTool("cells nouvelle.xml", folder);
        ASSERT_EQ(oldCells.status, 0) << oldCells.errors;
        ASSERT_EQ(newCells.status, 0) << newCells.errors;
        const CellsListing was = cellsListing(oldCells.out), is = cellsListing(newCells.out);
        ASSERT_EQ(was.names.size(), size_t(was.width) * size_t(was.height));
        ASSERT_EQ(is.names.size(), size_t(is.width) * size_t(is.height));
        // Each way round; the second reads the old map from standard input.
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(turned ? "new against old" : "old against new");
            const CellsListing& from = turned ? is : was;
            const CellsListing& to = turned ? was : is;
            std::vector<std::string> expected;
            for (int y = 0; y < std::min(from.height, to.height); ++y)
                for (int x = 0; x < std::min(from.width, to.width); ++x) {
                    const std::string& a = from.names[size_t(y) * from.width + x];
                    const std::string& b = to.names[size_t(y) * to.width + x];
                    if (a != b)
                        expected.push_back("rangée " + std::to_string(y + 1) + ", colonne " +
                                           std::to_string(x + 1) + " : " + a + " → " + b);
                }
            const ToolRun run =
                runTool(turned ? "diff --max-findings=0 - ancienne.xml <nouvelle.xml"
                               : "diff --max-findings=0 ancienne.xml nouvelle.xml",
                        folder);
            const bool settingsDiffer = from.settings != to.settings;
            EXPECT_EQ(run.status, expected.empty() && !settingsDiffer ? 0 : 1) << run.errors;
            std::vector<std::string> found;
            const std::string said = ": remarque: ", rule = " [case-changee]";
            for (const std::string& line : linesOf(run.out))
                if (line.size() > rule.size() &&
                    line.compare(line.size() - rule.size(), rule.size(), rule) == 0)
                    found.push_back(
                        line.substr(line.find(said) + said.size(),
                                    line.size() - rule.size() - line.find(said) - said.size()));
            EXPECT_EQ(found.size(), expected.size());
            const auto [f, e] =
                std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
            if (f != found.end() || e != expected.end())
                ADD_FAILURE() << "first difference, change " << (f - found.begin()) + 1
                              << ":\n  told:     " << (f != found.end() ? *f : "(none)")
                              << "\n  expected: " << (e != expected.end() ? *e : "(none)");
            const std::string counted = "(" + std::to_string(expected.size()) + " case";
            if (!expected.empty() || settingsDiffer) {
                EXPECT_NE(run.out.find(counted), std::string::npos) << run.out.substr(0, 2000);
            }
        }
    }
}

// Statuses as diff(1) gives them, standard input on either side, --max-findings, the gcc
// words, and the JSON document of check's shape.
TEST(Diff, StatusesInputsAndFormats) {
    TempFolder folder;
    folder.write("a.xml", mapFile({}));
    folder.write("b.xml", mapFile(withRows({"Avatar1,Stone,Stone", "Stone,Stone,Stone"})));
    folder.write("pas-xml.xml", "pas une carte");
    struct Case {
        std::string arguments;
        int status;
        std::string inOut, inErrors;
    } cases[] = {
        // clang-format off
        {"diff a.xml a.xml", 0, "vortanel-map: 0 changement\n", ""},
        {"diff a.xml b.xml", 1, "b.xml:3:10: remarque: rangée 1, colonne 2 : terre → pierre [case-changee]\n", ""},
        {"diff - b.xml <a.xml", 1, "b.xml:3:10: remarque: rangée 1, colonne 2", ""},
        {"diff a.xml - <b.xml", 1, "-:3:10: remarque: rangée 1, colonne 2", ""},
        {"diff --format=gcc a.xml b.xml", 1, "b.xml:3:10: note: rangée 1, colonne 2", ""},
        {"diff --max-findings=2 a.xml b.xml", 1, "b.xml: … et 2 autres remarques\nvortanel-map: 4 changements (4 cases, 0 propriété)\n", ""},
        {"diff a.xml absente.xml", 2, "absente.xml:1:1: erreur: le fichier n'existe pas [fichier-absent]\n", ""},
        {"diff pas-xml.xml b.xml", 2, "pas-xml.xml:1:1: erreur: ", ""},
        {"diff a.xml", 0, "a.xml : chemin non fusionné", ""}, // git's call for an unmerged path
        {"diff a.xml b.xml c.xml", 2, "", "diff attend deux cartes"},
        {"diff - - <a.xml", 2, "", "l'entrée standard (« - ») ne se lit qu'une fois"},
        {"diff --format=sarif a.xml b.xml", 2, "", "--format attend texte, gcc ou json"},
        {"diff --help", 0, "Usage : vortanel-map diff [OPTION]... ANCIENNE NOUVELLE", ""},
        {"cells --help", 0, "Usage : vortanel-map cells CARTE", ""},
        {"--help", 0, "vortanel-map diff [OPTION]... ANCIENNE NOUVELLE", ""},
        {"diff a.xml b.xml >/dev/full", 2, "", "impossible d'écrire le rapport"},
        // clang-format on
    };
    for (const Case& c : cases) {
        const bool redirected = c.arguments.find(">/dev/full") != std::string::npos;
        const std::string arguments =
            redirected ? c.arguments.substr(0, c.arguments.find(" >")) : c.arguments;
        const ToolRun run = runTool(arguments, folder, redirected ? ">/dev/full" : "");
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out << run.errors;
        EXPECT_NE(run.out.find(c.inOut), std::string::npos) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.errors.find(c.inErrors), std::string::npos) << c.arguments << "\n"
                                                                  << run.errors;
    }

    const ToolRun json = runTool("diff --format=json --max-findings=3 a.xml b.xml", folder);
    EXPECT_EQ(json.status, 1);
    const nlohmann::json document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["tool"]["name"], "vortanel-map");
    EXPECT_EQ(document["old"], "a.xml");
    ASSERT_EQ(document["files"].size(), 1u);
    const nlohmann::json& file = document["files"][0];
    EXPECT_EQ(file["file"], "b.xml");
    EXPECT_EQ(file["loaded"], true);
    ASSERT_EQ(file["findings"].size(), 3u);
    EXPECT_EQ(file["findings"][0],
              nlohmann::json::parse(
                  R"({"file":"b.xml","line":3,"column":10,"row":1,"cell":2,"severity":"note",
                      "rule":"case-changee","message":"rangée 1, colonne 2 : terre → pierre"})"));
    EXPECT_EQ(file["omitted"], 1);
    EXPECT_EQ(file["counts"]["notes"], 4);
    EXPECT_EQ(document["counts"]["changes"], 4);
    EXPECT_EQ(document["counts"]["cells"], 4);
    EXPECT_EQ(document["status"], 1);

    const ToolRun refused = runTool("diff --format=json a.xml absente.xml", folder);
    EXPECT_EQ(refused.status, 2);
    const nlohmann::json failed = nlohmann::json::parse(refused.out);
    EXPECT_EQ(failed["files"][0]["loaded"], false);
    EXPECT_EQ(failed["files"][0]["findings"][0]["rule"], "fichier-absent");
    EXPECT_EQ(failed["status"], 2);
}

// The changes are written as they are found: a million of them take the memory of the two
// maps, not of a million messages.
TEST(Diff, CountlessChangesStreamInTheMemoryOfTheMaps) {
    TempFolder folder;
    const std::string limited = addressSpaceLimit(150000); // 150 MB
    if (!startsWithin(limited, folder))
        GTEST_SKIP() << kNoLimitedStart;
    for (const char* code : {".", "Stone"}) {
        std::string row = "\"";
        for (int i = 0; i < 1000; ++i)
            row += std::string(i == 0 ? "" : ",") + code;
        row += "\"\n";
        std::string rows;
        for (int i = 0; i < 1000; ++i)
            rows += row;
        folder.write(code[0] == '.' ? "terre.xml" : "pierre.xml",
                     "<Map Name=\"n\" Width=\"1000\" Height=\"1000\" ReadOnly=\"1\">\n<Data>" +
                         rows + "</Data><Gateways>\"0,0\"</Gateways></Map>\n");
    }
    const ToolRun run =
        runTool("diff --max-findings=0 terre.xml pierre.xml | tail -n 2", folder, "", limited);
    EXPECT_EQ(run.status, 0) << run.errors; // tail's
    EXPECT_EQ(run.out, "pierre.xml:1001:5996: remarque: rangée 1000, colonne 1000 : terre → "
                       "pierre [case-changee]\n"
                       "vortanel-map: 999999 changements (999999 cases, 0 propriété)\n")
        << run.errors;
}

// cells lists the settings and then one cell a line, as the editor reads them.
TEST(Cells, ListsOneCellALine) {
    TempFolder folder;
    folder.write("carte.xml", mapFile(withRows({"Avatar1,Foo,", "Stone,Diam,Exit"})));
    const std::string expected = "nom : \"Essai\"\n"
                                 "taille : 3 × 2 (largeur × hauteur)\n"
                                 "lecture seule : oui\n"
                                 "passage : (0, 0)\n"
                                 "objectif de diamants : 1\n"
                                 "rangée 1, colonne 1 : mineur\n"
                                 "rangée 1, colonne 2 : \"Foo\"\n"
                                 "rangée 1, colonne 3 : vide\n"
                                 "rangée 2, colonne 1 : pierre\n"
                                 "rangée 2, colonne 2 : diamant\n"
                                 "rangée 2, colonne 3 : sortie\n";
    const ToolRun named = runTool("cells carte.xml", folder);
    EXPECT_EQ(named.status, 0) << named.errors;
    EXPECT_EQ(named.out, expected);
    EXPECT_EQ(runTool("cells - <carte.xml", folder).out, expected);
    const ToolRun missing = runTool("cells absente.xml", folder);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors,
              "absente.xml:1:1: erreur: le fichier n'existe pas [fichier-absent]\n");
    EXPECT_EQ(runTool("cells", folder).status, 2);
}

// The lines that the manual page and the README give, in a repository made here: git diff
// shows the changed cells through diff, and git log -p and git blame through cells.
TEST(Diff, GitShowsCellChangesWithTheDocumentedSettings) {
    TempFolder folder;
    // git hands these commands to the shell: the program's path is quoted inside them.
    const std::string program = shellQuoted(TOOL_PROGRAM);
    const std::string git = "cd " + shellQuoted(folder.path()) +
                            " && GIT_CONFIG_NOSYSTEM=1 HOME=" + shellQuoted(folder.path()) +
                            " git -c user.name=Testeur -c user.email=t@example.org ";
    ASSERT_EQ(runShell(git + "init -q . 2>&1").status, 0) << "git init";
    folder.write(".gitattributes", "*.xml diff=vortanel\n");
    ASSERT_EQ(
        runShell(git + "config diff.vortanel.command " + shellQuoted(program + " diff")).status, 0);
    ASSERT_EQ(
        runShell(git + "config diff.vortanel.textconv " + shellQuoted(program + " cells")).status,
        0);
    folder.write("niveau.xml", mapFile({}));
    ASSERT_EQ(runShell(git + "add . && " + git + "commit -qm un 2>&1").status, 0);
    folder.write("niveau.xml",
                 mapFile(withRows({"Avatar1,  Stone,       ", "  Stone,   Diam,   Exit"})));

    const ShellOutput diff = runShell(git + "diff 2>&1");
    EXPECT_EQ(diff.status, 0) << diff.text; // git stops at an external diff's other statuses
    EXPECT_EQ(diff.text, "niveau.xml:3:12: remarque: rangée 1, colonne 2 : terre → pierre "
                         "[case-changee]\n"
                         "vortanel-map: 1 changement (1 case, 0 propriété)\n");

    ASSERT_EQ(runShell(git + "commit -qam deux 2>&1").status, 0);
    const ShellOutput log = runShell(git + "log -p --format=%s 2>&1");
    EXPECT_NE(log.text.find("-rangée 1, colonne 2 : terre\n+rangée 1, colonne 2 : pierre\n"),
              std::string::npos)
        << log.text;
    const ShellOutput blame = runShell(git + "blame -s niveau.xml 2>&1");
    const ShellOutput second = runShell(git + "rev-parse --short=7 HEAD");
    const ShellOutput first = runShell(git + "rev-parse --short=7 HEAD~1");
    ASSERT_EQ(second.status, 0);
    const std::string head = second.text.substr(0, 7), before = first.text.substr(0, 7);
    EXPECT_NE(blame.text.find(head), std::string::npos) << blame.text;
    for (const std::string& line : {std::string("rangée 1, colonne 2 : pierre")}) {
        const size_t at = blame.text.find(line);
        ASSERT_NE(at, std::string::npos) << blame.text;
        const size_t start = blame.text.rfind('\n', at) + 1;
        EXPECT_EQ(blame.text.compare(start, 7, head), 0) << blame.text;
    }
    const size_t unchanged = blame.text.find("rangée 1, colonne 1 : mineur");
    ASSERT_NE(unchanged, std::string::npos) << blame.text;
    EXPECT_NE(blame.text.substr(blame.text.rfind('\n', unchanged) + 1, 8).find(before),
              std::string::npos)
        << blame.text;

    // A map added: its other side is /dev/null; one removed, the same the other way.
    folder.write("autre.xml", mapFile({}));
    ASSERT_EQ(runShell(git + "add autre.xml").status, 0);
    EXPECT_EQ(runShell(git + "diff --cached 2>&1").text,
              "autre.xml:1:1: remarque: carte ajoutée : \"Essai\", 3 × 2 [carte-ajoutee]\n"
              "vortanel-map: 1 changement (0 case, 1 propriété)\n");
    ASSERT_EQ(runShell(git + "commit -qm trois && " + git + "rm -q autre.xml").status, 0);
    EXPECT_EQ(runShell(git + "diff --cached 2>&1").text,
              "autre.xml:1:1: remarque: carte supprimée : \"Essai\", 3 × 2 [carte-supprimee]\n"
              "vortanel-map: 1 changement (0 case, 1 propriété)\n");
    // GIT_EXTERNAL_DIFF, for one command, without the attribute's driver.
    ASSERT_EQ(runShell(git + "config --unset diff.vortanel.command").status, 0);
    const ShellOutput external =
        runShell("cd " + shellQuoted(folder.path()) +
                 " && GIT_EXTERNAL_DIFF=" + shellQuoted(program + " diff --format=gcc") +
                 " git diff HEAD~1 HEAD~2 -- niveau.xml 2>&1");
    EXPECT_EQ(external.text, "niveau.xml:3:16: note: rangée 1, colonne 2 : pierre → terre "
                             "[case-changee]\n"
                             "vortanel-map: 1 changement (1 case, 0 propriété)\n");
}
