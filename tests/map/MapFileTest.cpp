/*
 * Saves maps to temporary files and loads them back, comparing bytes on the way out and fields on
 * the way in. One example file serves both directions: it is the expected output of a save and the
 * input of several loads. Further tests feed hand-written incomplete files to the loader, send
 * random maps through a save, a load and a second save, and provoke failing saves to see that
 * nothing is left behind. Loading draws diamond colours at random, so tests either accept a range
 * of values or seed the generator before each load they compare.
 */
#include "CellCodes.h"
#include "Map.h"
#include "MapFileErrors.h"
#include "MapFileTexts.h"
#include "MapFileWriter.h"
#include "MapLimits.h"
#include "MapLoadError.h"
#include "TempFolder.h"
#include "TextHelpers.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Read once, before the tests run. TEST_DATA_DIR has to be a string literal, since it is joined to
// the file name at compile time.
const std::string kExample = readFile(TEST_DATA_DIR "/example.xml");

// The 3 by 2 map that the example file holds (with a violet diamond).
Map exampleMap() {
    // Cells are indexed column first, so cells[2][1] is the third cell of the second row. The
    // gateway and readOnly are left as a new Map has them, and the saved bytes must match the
    // example with those values.
    Map map;
    map.name = "Sans Nom";
    map.resize(3, 2);
    map.cells[0][0] = 5;
    map.cells[1][0] = 1;
    map.cells[2][0] = 0;
    map.cells[0][1] = 3;
    // Any value from 25 to 29 would give the same file, because the colour of a diamond is not
    // written.
    map.cells[1][1] = 27;
    map.cells[2][1] = 22;
    map.diamondGoal = 10;
    return map;
}

void expectExampleContent(const Map& map) {
    EXPECT_EQ(map.name, "Sans Nom");
    // The sizes are asserted because the cell accesses below would run out of bounds on a smaller
    // map. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(map.width, 3);
    ASSERT_EQ(map.height, 2);
    EXPECT_EQ(map.cells[0][0], 5);
    EXPECT_EQ(map.cells[1][0], 1);
    EXPECT_EQ(map.cells[2][0], 0);
    EXPECT_EQ(map.cells[0][1], 3);
    // The file says only that a diamond is here. Loading picks one of the five colours, so a range
    // is checked instead of one value.
    EXPECT_GE(map.cells[1][1], 25);
    EXPECT_LE(map.cells[1][1], 29);
    EXPECT_EQ(map.cells[2][1], 22);
    EXPECT_EQ(map.gatewayX, 0);
    EXPECT_EQ(map.gatewayY, 0);
    EXPECT_EQ(map.diamondGoal, 10);
    EXPECT_EQ(map.readOnly, 1);
}

} // namespace

TEST(MapFile, SavesTheExampleByteForByte) {
    TempFolder folder;
    std::string path = folder.file("example.xml");
    ASSERT_TRUE(exampleMap().save(path));
    EXPECT_EQ(readFile(path), kExample);
}

// Covers a map without columns, one without rows, a gateway far outside the grid, and a name with
// every character that needs care in an attribute.
TEST(MapFile, SavesEdgeLayouts) {
    TempFolder folder;
    Map map;
    map.resize(0, 2);
    map.gatewayX = -4;
    map.gatewayY = 300;
    map.name = "a\"b&c<d>'\xE9";
    ASSERT_TRUE(map.save(folder.file("m.xml")));
    std::string saved = readFile(folder.file("m.xml"));
    // A name holding a double quote is put between single quotes, so the double quote stays as it
    // is and the apostrophe becomes a reference. The byte E9 is written unchanged, not converted
    // to UTF-8.
    EXPECT_NE(saved.find("<Map Name='a\"b&amp;c&lt;d&gt;&apos;\xE9' Width=\"0\" Height=\"2\""),
              std::string::npos)
        << saved;
    // A row is written even when it has no cells: height 2 and width 0 give two lines of two
    // quotes each. With no rows, as below, only the line break after the start tag is left.
    EXPECT_NE(saved.find("    <Data>\n\"\"\n\"\"\n</Data>\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Gateways Nbr=\"1\">\"-4,300\"</Gateways>"), std::string::npos);

    map.resize(2, 0);
    ASSERT_TRUE(map.save(folder.file("norows.xml")));
    EXPECT_NE(readFile(folder.file("norows.xml")).find("    <Data>\n</Data>\n"), std::string::npos);
}

TEST(MapFile, LoadsTheExampleInEveryAcceptedForm) {
    const std::string referenced = replaceAll(
        replaceAll(replaceAll(kExample, "<Data>\n", "<Data>&#x0A;"), "\"\n", "&quot;&#x0A;"),
        "\n\"", "&#x0A;&quot;");
    // clang-format off
    const std::pair<const char*, std::string> forms[] = {
        {"as written", kExample},
        {"with references", replaceAll(kExample, "\"0,0\"", "&quot;0,0&quot;")},
        {"data as references", referenced},
        {"CR LF", replaceAll(kExample, "\n", "\r\n")},
        {"rows on one line", replaceAll(kExample, "\"\n\"", "\"\"")},
        {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kExample},
        {"byte order mark", "\xEF\xBB\xBF" + kExample},
    };
    // clang-format on
    TempFolder folder;
    // Each form is loaded into a new Map, so nothing can carry over from the form before. The
    // quotes delimit the rows, not the line breaks: with the rows on one line, a closing quote
    // directly followed by an opening one still starts the second row.
    for (const auto& [label, content] : forms) {
        SCOPED_TRACE(label);
        Map map;
        map.load(folder.write("example.xml", content));
        expectExampleContent(map);
    }
}

// Cells that the Data text leaves out (a short or missing row) or gives with an unknown code
// are 0, whatever map was open before: the same file always gives the same map.
TEST(MapFile, ALoadDependsOnTheFileAlone) {
    TempFolder folder;
    std::string path = folder.write(
        "m.xml", mapFile("Name=\"n\" Width=\"3\" Height=\"3\" ReadOnly=\"2\"",
                         "<Data>\"Stone,Bogus\"\n\"M1\"</Data><Gateways>\"2,2\"</Gateways>"));
    Map larger, smaller, fresh;
    // One map is wider than the file's 3 x 3 grid and the other smaller both ways, so loading has
    // to drop columns in one and add columns and rows in the other.
    larger.resize(4, 3);
    smaller.resize(2, 1);
    // No cell of the file reads as 9, so a value left from the earlier map would show up at once.
    for (Map* before : {&larger, &smaller})
        for (auto& column : before->cells)
            for (int32_t& cell : column)
                cell = 9;
    // Stone is 3 at (0, 0) and M1 is 16 at (0, 1). Bogus at (1, 0) is unknown and gives 0, as do
    // the cells left out, and the gateway puts the avatar, 5, on (2, 2).
    const int32_t expected[3][3] = {{3, 16, 0}, {0, 0, 0}, {0, 0, 5}}; // [x][y]
    for (Map* map : {&larger, &smaller, &fresh}) {
        map->load(path);
        ASSERT_EQ(map->width, 3);
        ASSERT_EQ(map->height, 3);
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                EXPECT_EQ(map->cells[x][y], expected[x][y]) << x << "," << y;
        // The file has ReadOnly="2", and any such value is brought down to 1. It has no Infos
        // element, which makes the goal 0.
        EXPECT_EQ(map->readOnly, 1);
        EXPECT_EQ(map->diamondGoal, 0);
    }

    // A file that gives every cell loads as before, the random diamond colours included.
    const std::string example = folder.write("example.xml", kExample);
    // The same seed before each load makes both draw the same colours. Without the second call the
    // later load would go on in the sequence and the grids could differ in their diamonds.
    std::srand(7);
    larger.load(example);
    std::srand(7);
    fresh.load(example);
    EXPECT_EQ(larger.cells, fresh.cells);
    expectExampleContent(larger);
}

// Pins the result for files that lack parts or hold too much. A missing or unquoted gateway counts
// as (0, 0), so that cell becomes the avatar, 5. A gateway outside the map keeps its numbers but
// changes no cell: with (7, -2) both cells stay 1. Numbers too large keep their low 16 bits, so
// 65537 becomes 1 for the gateway and for the goal. In the 1 x 1 map only Exit, 22, is kept out of
// two rows.
TEST(MapFile, IncompleteFilesLoadWithDefinedResults) {
    struct Case {
        const char* label;
        std::string content;
        uint16_t width, height;
        int16_t gatewayX, gatewayY;
        uint16_t goal;
        std::vector<std::vector<int32_t>> cells; // [x][y]
    };
    // clang-format off
    const Case cases[] = {
        {"no attributes, no children", "<Map/>", 0, 0, 0, 0, 0, {}},
        {"no name, no data", mapFile("Width=\"2\" Height=\"1\"", ""), 2, 1, 0, 0, 0, {{5}, {0}}},
        {"gateway without quotes", mapFile("Width=\"2\" Height=\"1\"", "<Gateways>1,0</Gateways>"), 2, 1, 0, 0, 0, {{5}, {0}}},
        {"gateway without comma", mapFile("Width=\"2\" Height=\"2\"", "<Gateways>\"1\"</Gateways>"), 2, 2, 1, 0, 0, {{0, 0}, {5, 0}}},
        {"gateway without closing quote", mapFile("Width=\"2\" Height=\"2\"", "<Gateways>\"1,1</Gateways>"), 2, 2, 1, 1, 0, {{0, 0}, {0, 5}}},
        {"gateway outside", mapFile("Width=\"2\" Height=\"1\"", "<Data>\"., .\"</Data><Gateways>\"7,-2\"</Gateways>"), 2, 1, 7, -2, 0, {{1}, {1}}},
        {"gateway cut to 16 bits", mapFile("Width=\"2\" Height=\"1\"", "<Gateways>\"65537,0\"</Gateways>"), 2, 1, 1, 0, 0, {{0}, {5}}},
        {"extra rows and cells", mapFile("Width=\"1\" Height=\"1\"", "<Data>\"Exit, Stone, M2\"\"StW1\"</Data><Gateways>\"9,9\"</Gateways><Infos><Goals><Goal Gather=\"65537\"/></Goals></Infos>"), 1, 1, 9, 9, 1, {{22}}},
        {"no columns", mapFile("Width=\"0\" Height=\"2\"", "<Data>\"\"\n\"\"</Data>"), 0, 2, 0, 0, 0, {}},
        {"quote left open", mapFile("Width=\"2\" Height=\"1\"", "<Data>\"Stone, M1</Data>"), 2, 1, 0, 0, 0, {{5}, {16}}},
    };
    // clang-format on
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Map map;
        map.load(folder.write("m.xml", c.content));
        // None of the files has a Name or ReadOnly attribute, so the empty name and 0 hold for the
        // whole table.
        EXPECT_EQ(map.name, "");
        EXPECT_EQ(map.width, c.width);
        EXPECT_EQ(map.height, c.height);
        EXPECT_EQ(map.gatewayX, c.gatewayX);
        EXPECT_EQ(map.gatewayY, c.gatewayY);
        EXPECT_EQ(map.diamondGoal, c.goal);
        EXPECT_EQ(map.readOnly, 0);
        EXPECT_EQ(map.cells, c.cells);
    }
}

TEST(MapFile, RandomMapsSurviveARoundTrip) {
    // A fixed seed gives the same maps on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Some names contain markup characters or text that looks like a reference. They must come
    // back character for character, not decoded a second time.
    const std::string names[] = {
        "Sans Nom",           "", "a\"b", "x & y", "<Map>", "l'\xE9t\xE9", "&#x41; &quot; &#x0A;",
        "\xFF\xA0\xC0 \t tab"};
    TempFolder folder;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Map map;
        map.name = name;
        // Sizes run from 0 to 39, so a map may turn out to have no rows or no columns.
        map.resize(random() % 40, random() % 40);
        for (auto& column : map.cells)
            for (int32_t& cell : column)
                cell = static_cast<int32_t>(random() % 30);
        map.diamondGoal = static_cast<uint16_t>(random());
        // The result lies between -5 and 44, so gateways fall both inside and outside the grid.
        // The subtraction is unsigned and wraps for remainders below 5, and the cast brings it
        // back: a remainder of 2 ends as -3.
        map.gatewayX = static_cast<int16_t>(random() % 50 - 5);
        map.gatewayY = static_cast<int16_t>(random() % 50 - 5);
        map.readOnly = random() % 2;
        // Loading overwrites the gateway's cell with the avatar. Without this step the first file
        // would hold a random code there and the second save the avatar's, and the byte comparison
        // at the end would fail.
        if (map.gatewayX >= 0 && map.gatewayX < map.width && map.gatewayY >= 0 &&
            map.gatewayY < map.height)
            map.cells[map.gatewayX][map.gatewayY] = 5; // where loading puts the avatar
        std::string path = folder.file("round.xml");
        ASSERT_TRUE(map.save(path));

        Map back;
        back.load(path);
        EXPECT_EQ(back.name, map.name);
        ASSERT_EQ(back.width, map.width);
        ASSERT_EQ(back.height, map.height);
        EXPECT_EQ(back.diamondGoal, map.diamondGoal);
        EXPECT_EQ(back.gatewayX, map.gatewayX);
        EXPECT_EQ(back.gatewayY, map.gatewayY);
        EXPECT_EQ(back.readOnly, map.readOnly);
        for (int x = 0; x < map.width; ++x) {
            for (int y = 0; y < map.height; ++y) {
                int32_t written = map.cells[x][y], read = back.cells[x][y];
                // Several cell values can share one code, so the value expected back is the one
                // its code stands for, not the one written. A diamond of colour 27, for example,
                // comes down to kind 2 and returns as any colour from 25 to 29.
                int32_t kind = cellValueOfCode(cellCode(written));
                if (x == map.gatewayX && y == map.gatewayY)
                    EXPECT_EQ(read, 5);
                else if (kind == 2)
                    EXPECT_TRUE(read >= 25 && read <= 29) << read;
                else
                    EXPECT_EQ(read, kind) << written;
            }
        }
        // Saving what was read gives the same file, diamonds being only "Diam".
        ASSERT_TRUE(back.save(folder.file("again.xml")));
        EXPECT_EQ(readFile(folder.file("again.xml")), readFile(path));
    }
}

TEST(MapFile, FailedSavesChangeNothingAndSaySo) {
    TempFolder folder;
    Map map = exampleMap();

    // A folder that cannot take new files (root ignores permission bits, not procfs). A file
    // already in it is rewritten in place.
    std::string lockedFolder = "/proc";
    // Permission bits stop only an ordinary user, so as root the test keeps /proc as its locked
    // folder and skips the checks on an existing file.
    if (geteuid() != 0) {
        lockedFolder = folder.file("locked");
        fs::create_directory(lockedFolder);
        ASSERT_TRUE(map.save(lockedFolder + "/old.xml"));
        // The folder is closed only after old.xml has been saved into it, since afterwards no new
        // file can be created there. The file itself stays writable.
        chmod(lockedFolder.c_str(), 0555);
        // No backup can be made there: saved once the designer agrees.
        EXPECT_EQ(map.save(lockedFolder + "/old.xml").failure, SaveFailure::kNoBackup);
        // The same save succeeds once the option allows it to go without a backup, and the bytes
        // show that the file was written whole.
        SaveOptions withoutBackup;
        withoutBackup.withoutBackup = true;
        EXPECT_TRUE(map.save(lockedFolder + "/old.xml", withoutBackup));
        EXPECT_EQ(readFile(lockedFolder + "/old.xml"), kExample);
    }
    const SaveResult locked = map.save(lockedFolder + "/new.xml");
    EXPECT_FALSE(locked);
    // Both codes are accepted because the folder differs: EACCES is what missing write permission
    // gives, ENOENT is for procfs.
    EXPECT_TRUE(locked.error == EACCES || locked.error == ENOENT) << locked.error;
    EXPECT_FALSE(fs::exists(lockedFolder + "/new.xml"));

    std::string directory = folder.file("carte.xml");
    fs::create_directory(directory);
    folder.write("plain", "");
    // Each path fails for its own reason: a folder where the file should go, a parent that is
    // missing, a parent that is a plain file, an empty path, and a device instead of a regular
    // file. The exact errno matters, as the result hands it to the caller.
    const std::pair<std::string, int> failures[] = {
        {directory, EISDIR},
        {folder.file("missing/sub.xml"), ENOENT},
        {folder.file("plain/sub.xml"), ENOTDIR},
        {"", ENOENT},
        {"/dev/null", EINVAL},
    };
    for (const auto& [path, error] : failures) {
        const SaveResult result = map.save(path);
        EXPECT_FALSE(result) << path;
        EXPECT_EQ(result.error, error) << path;
    }
    // The folder that stood at the target's path must be neither replaced by a file nor left with
    // one inside.
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_TRUE(fs::is_empty(directory));

    // Only what was made above is left: no temporary file anywhere.
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        entries.insert(entry.path().filename());
    // This folder exists only when the test does not run as root. Erasing a name that is not in
    // the set does nothing, so one expected set serves both.
    entries.erase("locked");
    EXPECT_EQ(entries, (std::set<std::string>{"carte.xml", "plain"}));
}

TEST(MapFile, SaveKeepsPermissionsAndFollowsLinks) {
    TempFolder folder;
    Map map = exampleMap();
    std::string path = folder.write("m.xml", "old");
    // The mode is set by chmod after the file is made, so the process's umask has no part in it.
    // 0640 differs from the usual defaults, so a file made anew without copying the mode would be
    // noticed.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(map.save(path));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(path), kExample);

    // Saving through the link must leave it a link and change the file it points to. That is why
    // the map is read back from the target's own path.
    fs::create_symlink(path, folder.file("link.xml"));
    map.name = "via link";
    ASSERT_TRUE(map.save(folder.file("link.xml")));
    EXPECT_TRUE(fs::is_symlink(folder.file("link.xml")));
    Map back;
    back.load(path);
    EXPECT_EQ(back.name, "via link");
}

// The writer prints the document around the grid and streams the grid into it; the bytes
// must be those of TinyXML printing the whole document and the rewrite pass turning
// references back: for small maps, maps whose Data text spans many of the pieces it is
// written in, maps with no row or no column, and saves in place as well as by rename.
TEST(MapFile, SavedBytesAreThePrintersOutputRewritten) {
    std::mt19937 random(3);
    TempFolder folder;
    struct Case {
        std::string name;
        uint16_t width, height;
        bool inPlace;
    };
    // Random sizes go from 0 to 8. Some names repeat the tag or look like a reference, to show
    // that text in the name is not taken for the grid or turned back with it.
    const std::vector<Case> cases = {
        {"DATA", uint16_t(random() % 9), uint16_t(random() % 9), false},
        {"<Data>DATA</Data>", uint16_t(random() % 9), uint16_t(random() % 9), false},
        {"a\"b'c&#x0A;", uint16_t(random() % 9), uint16_t(random() % 9), false},
        {"\xE9t\xE9", uint16_t(random() % 9), uint16_t(random() % 9), true},
        {"grande", 700, 300, false},
        {"grande, en place", 300, 700, true},
        {"une rangée", 4096, 1, false},
        {"sans colonne", 0, 5, false},
        {"sans rangée", 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map;
        map.name = c.name;
        map.resize(c.width, c.height);
        for (auto& column : map.cells)
            for (int32_t& cell : column)
                cell = static_cast<int32_t>(random() % 30);
        map.gatewayX = -2;
        map.gatewayY = 7;

        TiXmlDocument document;
        // The reference is built with the whole Data text inside the document, so TinyXML alone
        // prints it, without the streaming that save uses.
        buildMapDocument(map, document, map.dataText());
        const std::string reference = folder.file("reference.xml");
        ASSERT_TRUE(document.SaveFile(reference));
        // A reference typed into a name is not touched: its ampersand was printed as &amp;, so
        // "&#x0A;" in a name appears as "&amp;#x0A;" and does not match.
        const std::string expected =
            replaceAll(replaceAll(readFile(reference), "&#x0A;", "\n"), "&quot;", "\"");

        const std::string saved = folder.file("saved.xml");
        const std::string otherName = folder.file("other-name.xml");
        // Both names go before each case. A leftover second name would make the next save an
        // in-place one, and creating the hard link over it would fail.
        fs::remove(saved);
        fs::remove(otherName);
        if (c.inPlace) {
            // A second name: the save rewrites the file in place, behind a backup.
            ASSERT_TRUE(Map().save(saved));
            fs::create_hard_link(saved, otherName);
        }
        ASSERT_TRUE(map.save(saved));
        EXPECT_EQ(readFile(saved), expected);
        if (c.inPlace) {
            // Both names still show the new bytes only if the file itself was rewritten. A rename
            // would have left the old, empty map under the other name.
            EXPECT_EQ(readFile(otherName), expected);
        }
    }
}
