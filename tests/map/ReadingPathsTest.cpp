// The reader's shortcut past TinyXML for the Data text against TinyXML's whole parse: which
// files take it, and that every file reads the same either way (cells, settings, failure,
// every observer call).
#include "CellCodes.h"
#include "Map.h"
#include "MapFileTexts.h"
#include "MapLoadError.h"
#include "MapReadPaths.h"
#include "ReadingTranscript.h"
#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const std::string kExample = readFile(TEST_DATA_DIR "/example.xml");

// The example with its Data text (between the tags) replaced.
std::string withData(const std::string& text) {
    // The 6 is the length of "<Data>", so the text starts right after the tag. Everything up to
    // the end tag is replaced, line breaks around the rows included.
    const size_t start = kExample.find("<Data>") + 6;
    const size_t end = kExample.find("</Data>");
    return kExample.substr(0, start) + text + kExample.substr(end);
}

std::string exampleData() {
    const size_t start = kExample.find("<Data>") + 6;
    return kExample.substr(start, kExample.find("</Data>") - start);
}

// Changes only the first match, unlike replaceAll. If there is no match the expectation names the
// text sought, and replace then throws std::out_of_range, so a case can't silently run on an
// unchanged file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// All that one load can be observed to do, gathered so that two loads of the same bytes can be
// compared part by part.
struct Outcome {
    Map map;
    std::string failure; // the message, its cause and place; empty when it loaded
    std::vector<std::string> told;
    std::vector<uint8_t> cells; // the cells told one byte a cell
    MapReadPath taken{};
};

Outcome load(const std::string& bytes, bool observed, MapReadPath allowed,
             DataTextUse use = DataTextUse::kReadsText, GridUse grid = GridUse::kGrid) {
    Outcome outcome;
    // The map starts with a size and a cell of its own, so anything a load fails to reset would
    // show, and after a failed load the two paths must also leave the map in the same state.
    outcome.map.resize(2, 2);
    outcome.map.cells[1][1] = 7;
    ReadingTranscript transcript(use, grid);
    // Diamond colours are drawn with rand, so each load starts from the same seed. Equal cells
    // then also mean that both paths drew for the same diamonds in the same order.
    std::srand(3);
    try {
        // `allowed` permits a path but does not force it: with kShortcut the loader may still fall
        // back to the whole parse, and `taken` tells which one it used.
        loadMapBytes(outcome.map, bytes, "carte.xml", observed ? &transcript : nullptr, allowed,
                     &outcome.taken);
    } catch (const MapLoadError& error) {
        // Message, cause and place go into one string, so comparing two failures also compares the
        // line and column they report.
        outcome.failure = error.message() + " / " + error.cause + " / " +
                          std::to_string(error.line) + ":" + std::to_string(error.column);
    }
    // Copied after the catch, so the calls an observer received before a failure are kept and
    // compared as well.
    outcome.told = transcript.lines;
    outcome.cells = transcript.cells;
    return outcome;
}

// Compares field by field without stopping, so one run shows every difference between the two
// maps.
void expectSameMap(const Map& a, const Map& b) {
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.diamondGoal, b.diamondGoal);
    EXPECT_EQ(a.gatewayX, b.gatewayX);
    EXPECT_EQ(a.gatewayY, b.gatewayY);
    EXPECT_EQ(a.readOnly, b.readOnly);
}

// `expected` is the path taken when the shortcut is allowed. It belongs to the bytes alone and has
// to be the same in every observer mode.
struct PathCase {
    const char* what;
    std::string bytes;
    MapReadPath expected;
};

const MapReadPath kShortcut = MapReadPath::kShortcut;
const MapReadPath kWhole = MapReadPath::kWholeParse;

// Nearly every case is the example with one thing changed, so the change named is what decides the
// path. A failing file may still take the shortcut, as the width of 5000 does. The NUL case gives
// its length, 7, because a string built from the literal alone would end at the first byte. In the
// gateway cases the pair is column, then row, from 0: "2,1" is the third cell of the second row,
// which a text with one row of one cell leaves out.
std::vector<PathCase> pathCases() {
    const std::string data = exampleData();
    return {
        // The shortcut's own ground: the layout the editor writes, and what reads alike.
        {"the editor's layout", kExample, kShortcut},
        {"CR LF line ends, made line feeds first", replaced(kExample, "\n", "\r\n"), kShortcut},
        {"tabs and runs of blanks that TinyXML condenses",
         withData("\n\t  \"Avatar1 ,\t\t.,  \"\n\n\t\"Stone\t,Diam  ,   Exit\"  \t\n  "),
         kShortcut},
        {"a byte order mark and a declaration", "\xEF\xBB\xBF<?xml version='1.0'?>\n" + kExample,
         kShortcut},
        {"the last row on the end tag's line", withData("\n\"Avatar1,.,\"\n\"Stone,Diam,Exit\""),
         kShortcut},
        {"padded cells beside cells padded otherwise, a code with a blank inside, a blank cell",
         withData("\n\"   Stone,\t  Diam, St one\"\n\"       ,   Exit,Avatar1,   Exit,\"\n"),
         kShortcut},
        {"a vertical tab and a form feed, which TinyXML condenses",
         withData("\n\"\v Stone,\fDiam\f,   Exit\v\"\n\"\f\"\n"), kShortcut},
        {"a row opened in the white space before the end tag",
         withData("\n\"Avatar1,.,\"\n\"Stone,Diam,Exit\"\n\"\n \t"), kShortcut},
        {"all rows on one line", withData("\"Avatar1,.,\" \"Stone,Diam,Exit\""), kShortcut},
        {"a comment after the first row: the text read ends there",
         withData("\n\"Avatar1,.,\"\n<!-- x -->\"Stone,Diam,Exit\"\n"), kShortcut},
        {"unknown codes, a short row and rows beyond the map",
         withData("\n\"Avatar1,Rock\"\n\"Stone\"\n\"Exit,Exit,Exit,Exit\"\n"), kShortcut},
        {"a gateway on a cell the text leaves out",
         replaced(withData("\n\"Avatar1\"\n"), "\"0,0\"", "\"2,1\""), kShortcut},
        {"the gateway on a code with blanks inside; a blank row, an empty row, a long row",
         replaced(withData("\n\"Stone,  St \t one ,Exit\"\n\"  \"\n\"\"\n\"a, b ,c,d\"\n"),
                  "\"0,0\"", "\"1,0\""),
         kShortcut},
        {"the gateway on an unknown code, blanks before the end tag",
         replaced(withData("\n\"Stone,Rocky\"\n\"x\"  \n \t"), "\"0,0\"", "\"1,0\""), kShortcut},
        {"the gateway beyond the end of its row",
         replaced(withData("\n\"Stone,Diam\"\n\"Exit\"\n"), "\"0,0\"", "\"2,0\""), kShortcut},
        {"the gateway in a row the text leaves out",
         replaced(withData("\n\"Stone\"\n"), "\"0,0\"", "\"1,1\""), kShortcut},
        {"bytes above 127 in the text", withData("\n\"\xE9t\xE9,.,\"\n"), kShortcut},
        {"a second Data element, not read",
         replaced(kExample, "</Data>", "</Data><Data>\"x\"\n</Data>"), kShortcut},
        {"a width over 4096: the same failure", replaced(kExample, "Width=\"3\"", "Width=\"5000\""),
         kShortcut},
        {"a NUL byte after the Gateways: the same failure",
         replaced(kExample, "    <Infos", std::string("\0<Infos", 7)), kWhole},
        // Where the shortcut cannot be sure: the whole parse.
        {"a character reference in the text", withData(replaced(data, "Exit", "E&#x78;it")),
         kWhole},
        {"a named entity in the text", withData(replaced(data, "Diam", "Di&amp;am")), kWhole},
        {"an '=' in the text", withData(replaced(data, "Exit", "E=it")), kWhole},
        {"the text in CDATA", withData("<![CDATA[" + data + "]]>"), kWhole},
        {"a Data element of white space only", withData("\n   \n"), kWhole},
        {"an empty Data element", withData(""), kWhole},
        {"no Data element",
         replaced(kExample, "<Data>", "<Other>").replace(kExample.find("</Data>"), 7, "</Other>"),
         kWhole},
        {"a Data start tag with an attribute", replaced(kExample, "<Data>", "<Data a='1'>"),
         kWhole},
        {"\"<Data>\" first in a comment", "<!-- <Data>\"Exit\"\n\n -->\n" + kExample, kWhole},
        {"a comment named Data first in Map", replaced(kExample, "    <Data>", "<!--Data--><Data>"),
         kWhole},
        {"an XML error after the Data text",
         replaced(kExample, "<Gateways Nbr=\"1\">", "<Gateways Nbr=\"1>"), kWhole},
        {"nesting too deep after the Data text",
         replaced(kExample, "</Map>", repeat("<a>", 120) + "</Map>"), kWhole},
        {"no Map element", replaced(replaced(kExample, "<Map ", "<Mop "), "</Map>", "</Mop>"),
         kWhole},
        {"text stops TinyXML after the document", kExample + "trailing words\n", kShortcut},
    };
}

// The cells told a byte a cell are the grid's, the diamonds uncoloured, except the gateway's,
// which the text gives and the grid then holds the avatar on.
void expectCellsAreTheGrid(const std::vector<uint8_t>& cells, const Map& map) {
    // The size is asserted first because the loop indexes the bytes directly.
    ASSERT_EQ(cells.size(), size_t(map.width) * map.height);
    for (int x = 0; x < map.width; ++x)
        for (int y = 0; y < map.height; ++y) {
            if (x == map.gatewayX && y == map.gatewayY)
                continue;
            const int32_t value = map.cells[x][y];
            // The bytes run row by row while the grid is indexed column first: in a map 3 wide,
            // cell (2, 1) is byte 1 * 3 + 2 = 5. A diamond has its drawn colour in the grid but
            // the uncoloured brush value in the bytes, so the grid's value is mapped back before
            // comparing.
            EXPECT_EQ(cells[size_t(y) * map.width + x],
                      isDiamondCell(value) ? kRandomDiamondBrush : value)
                << "cell " << x << ", " << y;
        }
}

// One way of listening to a load: whether there is an observer at all, how it uses the Data text,
// and whether it wants the cells as bytes, as the grid or both.
struct ObserverMode {
    const char* what;
    bool observed;
    DataTextUse use;
    GridUse grid;
};

TEST(ReadingPaths, EachFileTakesItsPathAndReadsAsTheWholeParse) {
    // What an observer asks for may change what each path has to work out, such as offsets in the
    // file or bytes instead of a grid, so every file is read in each of these modes.
    const ObserverMode modes[] = {
        {"not observed", false, DataTextUse::kReadsText, GridUse::kGrid},
        {"observed", true, DataTextUse::kReadsText, GridUse::kGrid},
        {"placed in the file", true, DataTextUse::kPlacesInFile, GridUse::kGrid},
        {"placed in the file, the text kept to the end", true, DataTextUse::kPlacesInFileToTheEnd,
         GridUse::kGrid},
        {"observed, cells told as bytes", true, DataTextUse::kReadsText, GridUse::kCellsAndGrid},
        {"placed in the file, cells as bytes and the grid", true,
         DataTextUse::kPlacesInFileToTheEnd, GridUse::kCellsAndGrid},
        {"placed in the file, cells as bytes alone", true, DataTextUse::kPlacesInFile,
         GridUse::kCellsOnly},
    };
    for (const PathCase& c : pathCases()) {
        SCOPED_TRACE(c.what);
        for (const ObserverMode& mode : modes) {
            SCOPED_TRACE(mode.what);
            // The whole parse is the reference. Both loads get the same bytes, mode and seed, so a
            // difference can come only from the path.
            const Outcome whole = load(c.bytes, mode.observed, kWhole, mode.use, mode.grid);
            const Outcome shortcut = load(c.bytes, mode.observed, kShortcut, mode.use, mode.grid);
            EXPECT_EQ(whole.taken, kWhole);
            EXPECT_EQ(shortcut.taken, c.expected);
            EXPECT_EQ(shortcut.failure, whole.failure);
            expectSameMap(shortcut.map, whole.map);
            EXPECT_EQ(shortcut.told, whole.told);
            // Two empty transcripts would be equal too. This makes sure that an observed load
            // which succeeded did tell something.
            if (mode.observed && whole.failure.empty()) {
                EXPECT_FALSE(whole.told.empty());
            }
            // The cells are checked further only when the load succeeded and the mode asked for
            // bytes.
            if (!whole.failure.empty() || mode.grid == GridUse::kGrid)
                continue;
            // Without a grid there is nothing in the map to hold the bytes against, so another
            // load that gives both supplies the reference. Its bytes are checked against its grid
            // in the modes that ask for both.
            if (mode.grid == GridUse::kCellsOnly) {
                EXPECT_TRUE(whole.map.cells.empty());
                const Outcome withGrid =
                    load(c.bytes, true, kWhole, mode.use, GridUse::kCellsAndGrid);
                EXPECT_EQ(whole.cells, withGrid.cells);
            } else {
                expectCellsAreTheGrid(whole.cells, whole.map);
            }
        }
    }
}

// Told by a load that places the Data readings in the file: the bytes they point at.
class PlacedBytes : public MapFileObserver {
public:
    // Only a reference to the text is kept, so the string must outlive the observer. Passing a
    // temporary would leave it dangling.
    explicit PlacedBytes(const std::string& text) : text_(text) {}
    std::vector<std::string> seen;

    // This answer makes the loader give offsets in the file's bytes. Without it they could not be
    // used to index `text_`.
    DataTextUse dataTextUse() const override { return DataTextUse::kPlacesInFile; }
    void documentRead(const TiXmlDocument&, const ParsedText&) override {}
    void mapElementRead(const TiXmlElement&, uint16_t, uint16_t) override {}
    void numberRead(const NumberReading&) override {}
    void dataRead(const TiXmlElement*) override {}
    void rowRead(const RowReading& row) override {
        // Turns each offset into the bytes found there, so a wrong offset shows up as wrong text.
        // An offset past the end of the file makes substr throw, and one at the last byte gives a
        // single character.
        seen.push_back("row " + std::to_string(row.row) + " [" + at(row.start) + "] [" +
                       at(row.firstExtraCell) + "] [" + at(row.end) + "]");
    }
    void unknownCode(const CellReading& cell) override {
        seen.push_back("code " + at(cell.offset));
    }
    void gatewayRead(const GatewayReading&) override {}
    void gatewayCellRead(const GatewayCellReading& cell) override {
        seen.push_back("gateway " + at(cell.offset));
    }
    void goalRead(const GoalReading&) override {}
    void mapRead(const Map&) override {}

private:
    const std::string& text_;
    // The two bytes from there.
    std::string at(size_t offset) const { return text_.substr(offset, 2); }
};

// Offsets in the file, on both paths: what the whole parse counts in TinyXML's condensed text
// is turned into the file's bytes, as the shortcut counts from the start.
TEST(ReadingPaths, ReadingsPlacedInTheFilePointAtTheirBytes) {
    // The blanks, tabs and line breaks inside the quotes are there because TinyXML condenses them,
    // which shifts offsets counted in its text away from those in the file. The gateway (1, 1)
    // falls in a row that has only "Exit".
    const std::string bytes = replaced(
        withData("\n  \"\n  Rock ,\tAvatar1,x\"\n\"Exit\" \"\t Extra\"\n\t"), "\"0,0\"", "\"1,1\"");
    // Unknown codes are told before the row that holds them, and the gateway comes last. A row
    // starts just after its opening quote and ends at its closing one. Row 0 has exactly three
    // cells, so its first extra cell is its end. Row 2 lies beyond the map's two rows, but is
    // still told. The gateway's cell is missing from row 1, so its offset is that row's closing
    // quote.
    const std::vector<std::string> expected = {
        "code Ro",
        "code x\"",
        "row 0 [\n ] [\"\n] [\"\n]",
        "row 1 [Ex] [\" ] [\" ]",
        "row 2 [\t ] [\"\n] [\"\n]",
        "gateway \" ",
    };
    for (MapReadPath path : {kWhole, kShortcut}) {
        SCOPED_TRACE(path == kWhole ? "whole parse" : "shortcut");
        PlacedBytes placed(bytes);
        Map map;
        MapReadPath taken{};
        loadMapBytes(map, bytes, "carte.xml", &placed, path, &taken);
        // Without this check a fallback would go unnoticed, and the whole parse would be tested
        // twice.
        EXPECT_EQ(taken, path);
        EXPECT_EQ(placed.seen, expected);
    }
}

// The loads above compare the shortcut with the whole parse; this one pins what both read.
TEST(ReadingPaths, TheShortcutReadsTheExample) {
    const Outcome outcome = load(kExample, false, kShortcut);
    // If the shortcut was not taken, the values below would say nothing about it, so the test
    // stops here.
    ASSERT_EQ(outcome.taken, kShortcut);
    ASSERT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.map.name, "Sans Nom");
    ASSERT_EQ(outcome.map.width, 3);
    ASSERT_EQ(outcome.map.height, 2);
    EXPECT_EQ(outcome.map.cells[0][0], kAvatarCell);
    EXPECT_EQ(outcome.map.cells[1][0], kDirtCell);
    EXPECT_EQ(outcome.map.cells[2][0], kEmptyCell);
    EXPECT_EQ(outcome.map.cells[0][1], kStoneCell);
    // The colour is drawn while loading, so only the kind of cell is fixed.
    EXPECT_TRUE(isDiamondCell(outcome.map.cells[1][1]));
    EXPECT_EQ(outcome.map.cells[2][1], kExitCell);
    EXPECT_EQ(outcome.map.diamondGoal, 10);
}

// Map::load takes the shortcut too, from the file: a large saved map reads back whole.
TEST(ReadingPaths, MapLoadReadsALargeSavedMapAsTheWholeParse) {
    TempFolder folder;
    Map saved;
    saved.name = "Grande";
    saved.resize(300, 200);
    // Where the sum ends in 2 the cell is dirt, otherwise it runs through 0 to 22, which mixes
    // many codes over 60000 cells without a random source.
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 200; ++y)
            saved.cells[x][y] = (x * 7 + y * 3) % 10 == 2 ? kDirtCell : (x + y) % 23;
    const std::string path = folder.file("grande.xml");
    ASSERT_TRUE(saved.save(path));
    const std::string bytes = readFile(path);
    std::srand(3); // as load() seeds it: the same diamonds
    Map loaded;
    loaded.load(path);
    // Map::load does not tell which path it took, so its result is held against the whole parse
    // here. The next check shows that the same bytes qualify for the shortcut.
    const Outcome whole = load(bytes, false, kWhole);
    expectSameMap(loaded, whole.map);
    EXPECT_EQ(load(bytes, false, kShortcut).taken, kShortcut);
    EXPECT_EQ(loaded.width, 300);
    // Fixes one cell far from the start, in case both loads go wrong alike: 295 * 7 + 199 * 3 =
    // 2662 ends in 2, so it was saved as dirt. The other branch would have given 494 % 23 = 11.
    EXPECT_EQ(loaded.cells[295][199], kDirtCell);
}

} // namespace
