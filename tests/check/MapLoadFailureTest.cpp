// Files the reader refuses: each reason with its message, its cause and its place, as the
// editor's Open and vortanel-map's check tell them; and the limits that keep a hostile file
// from hanging or crashing either program.
#include "AddressSpaceLimit.h"
#include "ChildProcess.h"
#include "CraftedXml.h"
#include "Deadline.h"
#include "Map.h"
#include "MapFileCheck.h"
#include "MapFileReader.h"
#include "MapFileTexts.h"
#include "MapLoadError.h"
#include "SpecialFiles.h"
#include "TempFolder.h"
#include "TestUser.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Map mapBefore() {
    Map map;
    map.name = "avant";
    map.resize(3, 2);
    map.cells[1][1] = 7;
    map.gatewayX = 1;
    return map;
}

void expectUntouched(const Map& map) {
    const Map before = mapBefore();
    EXPECT_EQ(map.cells, before.cells);
    EXPECT_EQ(map.name, before.name);
    EXPECT_EQ(map.gatewayX, before.gatewayX);
}

// The editor's historic texts, each naming the file.
std::string opening(const std::string& path) {
    return "impossible d'ouvrir le fichier \"" + path + "\"";
}
std::string noMap(const std::string& path) {
    return "impossible de trouver <map ..> dans \"" + path + "\"";
}
std::string tooLarge(const std::string& path) {
    return "carte trop grande (4096 cases au plus en largeur et en hauteur) dans \"" + path + "\"";
}
std::string impossibleSize(const std::string& path) {
    return "taille de carte impossible dans \"" + path + "\"";
}

using MakeFile = std::function<std::string(const TempFolder&)>;

MakeFile holding(std::string bytes) {
    return [bytes](const TempFolder& folder) { return folder.write("bad.xml", bytes); };
}

MakeFile sparse(off_t size) {
    return [size](const TempFolder& folder) {
        const std::string path = folder.write("huge.xml", "");
        EXPECT_EQ(::truncate(path.c_str(), size), 0) << std::strerror(errno);
        return path;
    };
}

// The file a Unix socket leaves where it was bound.
std::string socketAt(const std::string& path) {
    EXPECT_TRUE(makeSocket(path)) << std::strerror(errno);
    return path;
}

// Bytes the process has read through read() and the like so far.
long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// Runs `load`, which must fail. A caller that knows only the described contract catches the
// message text itself, a std::string; the same object carries the kind, the cause and the
// place for the editor and the checker.
void expectRefused(const std::function<void()>& load, const std::string& message,
                   LoadFailure failure, const std::string& cause, long line, long column) {
    try {
        load();
        ADD_FAILURE() << "loaded";
    } catch (const std::string& text) {
        EXPECT_EQ(text, message);
        try {
            throw;
        } catch (const MapLoadError& error) {
            EXPECT_EQ(error.failure, failure);
            EXPECT_EQ(error.cause, cause);
            EXPECT_EQ(error.line, line);
            EXPECT_EQ(error.column, column);
        }
    }
}

// Failures that come from what the file holds, not from the file itself.
bool failsOnContent(LoadFailure failure) {
    switch (failure) {
    case LoadFailure::kEmptyFile:
    case LoadFailure::kNotXml:
    case LoadFailure::kTooDeep:
    case LoadFailure::kNoMapElement:
    case LoadFailure::kMapTooLarge:
    case LoadFailure::kNegativeSize:
        return true;
    default:
        return false;
    }
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(MapLoadFailures, EachReasonIsToldWithItsPlace) {
    const Deadline deadline(120); // a pipe must never make a load wait
    const std::string deep = "<Map>" + repeat("<a>", 200000);
    const std::string manyAttributes = "<Map" + [] {
        std::string s;
        for (int i = 0; i < 300000; ++i)
            s += " a" + std::to_string(i) + "=''";
        return s;
    }() + "/>";
    // Markup that TinyXML reads as part of a character reference still nests.
    const std::string hiddenClosings = "<Map>" + repeat("<a>&#x</a>x41;", 50000);
    const long attributeColumn = long(manyAttributes.find(" a10000=")) + 2;

    struct Case {
        const char* label;
        MakeFile make;
        LoadFailure failure;
        const char* rule;
        std::string (*message)(const std::string&);
        std::string cause;
        long line, column; // 0: no place in the file
    };
    // clang-format off
    const Case cases[] = {
        {"missing file", [](const TempFolder& f) { return f.file("absent.xml"); }, LoadFailure::kMissingFile, "fichier-absent", opening, "le fichier n'existe pas", 0, 0},
        {"dangling link", [](const TempFolder& f) { symlink("absent.xml", f.file("lien.xml").c_str()); return f.file("lien.xml"); }, LoadFailure::kMissingFile, "fichier-absent", opening, "le lien symbolique ne mène à aucun fichier", 0, 0},
        {"loop of links", [](const TempFolder& f) { symlink("b.xml", f.file("a.xml").c_str()); symlink("a.xml", f.file("b.xml").c_str()); return f.file("a.xml"); }, LoadFailure::kSystemError, "erreur-systeme", opening, "trop de liens symboliques (une boucle ?)", 0, 0},
        {"path through a file", [](const TempFolder& f) { return f.write("plain", "") + "/m.xml"; }, LoadFailure::kSystemError, "erreur-systeme", opening, "un élément du chemin n'est pas un dossier", 0, 0},
        {"folder", [](const TempFolder& f) { mkdir(f.file("dossier.xml").c_str(), 0755); return f.file("dossier.xml"); }, LoadFailure::kNotRegularFile, "pas-un-fichier", opening, "ce n'est pas un fichier ordinaire mais un dossier", 0, 0},
        {"named pipe", [](const TempFolder& f) { mkfifo(f.file("tube.xml").c_str(), 0644); return f.file("tube.xml"); }, LoadFailure::kNotRegularFile, "pas-un-fichier", opening, "ce n'est pas un fichier ordinaire mais un tube nommé", 0, 0},
        {"socket", [](const TempFolder& f) { return socketAt(f.file("prise.xml")); }, LoadFailure::kNotRegularFile, "pas-un-fichier", opening, "ce n'est pas un fichier ordinaire mais une socket", 0, 0},
        {"device", [](const TempFolder&) { return std::string("/dev/null"); }, LoadFailure::kNotRegularFile, "pas-un-fichier", opening, "ce n'est pas un fichier ordinaire mais un périphérique", 0, 0},
        {"just over the size cap", sparse(off_t(kMaxMapFileBytes) + 1), LoadFailure::kFileTooLarge, "fichier-trop-gros", opening, "fichier trop gros (1073741825 octets, 1024 Mio au plus)", 0, 0},
        {"empty", holding(""), LoadFailure::kEmptyFile, "fichier-vide", opening, "le fichier est vide", 0, 0},
        {"blank", holding(" \n\t\n"), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 1, colonne 1 : aucun élément XML", 1, 1},
        {"binary", holding(std::string("\x89PNG\r\n\x1a\n\x00\x00", 10)), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 1, colonne 1 : le document ne commence pas par une balise", 1, 1},
        {"first byte NUL, as a save in place leaves it", holding(std::string("\x00\x01\x89PNG\xff\xfe", 8)), LoadFailure::kInterrupted, "sauvegarde-interrompue", opening, "la dernière sauvegarde de ce fichier a été interrompue : il est incomplet (il commence par un octet nul)", 0, 0},
        {"text", holding("\n  Width=3 Height=2"), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 2, colonne 3 : le document ne commence pas par une balise", 2, 3},
        {"cut short", holding("<Map Name=\"x\"><Data>"), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 1, colonne 21 : fin de document inattendue", 1, 21},
        {"cut short by a NUL byte", holding(std::string("<Map Name=\"x\">\0</Map>", 21)), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 1, colonne 15 : fin de document inattendue : un octet NUL y termine le texte, le lecteur ne lit rien après", 1, 15},
        {"cut short after a line", holding("<Map Name=\"x\">\n<Data>\n"), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 2, colonne 7 : fin de document inattendue", 2, 7},
        {"duplicate attribute", holding("<Map Width=\"1\" Width=\"2\"/>"), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 1, colonne 16 : élément mal formé (attribut illisible ou en double)", 1, 16},
        {"wrong end tag", holding("<Map>\n  <Data></Datum>\n</Map>\n"), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 2, colonne 9 : balise de fin absente ou différente de la balise d'ouverture", 2, 9},
        {"wrong end tag after a tab", holding("<Map>\n\t<Data></Datum>\n</Map>\n"), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 2, colonne 8 : balise de fin absente ou différente de la balise d'ouverture", 2, 8},
        {"wrong end tag, CR LF", holding("<Map>\r\n  <Data></Datum>\r\n</Map>\r\n"), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 2, colonne 9 : balise de fin absente ou différente de la balise d'ouverture", 2, 9},
        {"wrong end tag after a byte order mark", holding("\xEF\xBB\xBF<Map></Mop>"), LoadFailure::kNotXml, "xml-invalide", opening, "XML invalide ligne 1, colonne 6 : balise de fin absente ou différente de la balise d'ouverture", 1, 6},
        {"deep nesting", holding(deep), LoadFailure::kTooDeep, "xml-hors-limites", opening, "plus de 100 niveaux d'éléments imbriqués", 1, 303},
        {"many attributes", holding(manyAttributes), LoadFailure::kTooDeep, "xml-hors-limites", opening, "plus de 10000 attributs sur un élément", 1, attributeColumn},
        {"closings hidden in references", holding(hiddenClosings), LoadFailure::kTooDeep, "xml-hors-limites", opening, "plus de 100 niveaux d'éléments imbriqués", 1, 1392},
        {"declaration only", holding("<?xml version='1.0'?>"), LoadFailure::kNoMapElement, "map-absent", noMap, "aucun élément <Map> au premier niveau du document", 0, 0},
        {"other root", holding("<Level Width=\"2\"/>"), LoadFailure::kNoMapElement, "map-absent", noMap, "aucun élément <Map> au premier niveau du document", 1, 1},
        {"lower case", holding("\n  <map Width=\"2\"/>"), LoadFailure::kNoMapElement, "map-absent", noMap, "aucun élément <Map> au premier niveau du document", 2, 3},
        {"comment named Map first", holding("<!--Map--><Map Width=\"2\"/>"), LoadFailure::kNoMapElement, "map-absent", noMap, "le premier nœud nommé Map n'est pas un élément", 1, 1},
        {"DOCTYPE with an internal subset", holding("<!DOCTYPE x [<!ENTITY a \"b\">]><Map/>"), LoadFailure::kNoMapElement, "map-absent", noMap, "aucun élément <Map> avant la ligne 1, colonne 29 : TinyXML ne lit pas le sous-ensemble interne « [ … ] » d'une déclaration <!DOCTYPE> : il la termine au premier « > » et cesse de lire là, devant un texte hors de tout élément ; la suite du fichier n'est pas lue", 1, 29},
        {"text before the Map", holding("<?xml version=\"1.0\"?>\n\"carte\" <Map/>"), LoadFailure::kNoMapElement, "map-absent", noMap, "aucun élément <Map> avant la ligne 2, colonne 1 : TinyXML cesse de lire là, devant un texte hors de tout élément ; la suite du fichier n'est pas lue", 2, 1},
        {"width one too many", holding(mapFile("Width=\"4097\" Height=\"1\"", "")), LoadFailure::kMapTooLarge, "carte-trop-grande", tooLarge, "largeur de 4097 cases, 4096 au plus", 1, 6},
        {"width 65536, once read as 0", holding(mapFile("Name=\"n\" Width=\"65536\" Height=\"1\"", "")), LoadFailure::kMapTooLarge, "carte-trop-grande", tooLarge, "largeur de 65536 cases, 4096 au plus", 1, 15},
        {"height 69632, once read as 4096", holding(mapFile("Width=\"1\"\n     Height=\"69632\"", "")), LoadFailure::kMapTooLarge, "carte-trop-grande", tooLarge, "hauteur de 69632 cases, 4096 au plus", 2, 6},
        {"beyond every integer", holding(mapFile("Width=\"99999999999999999999\" Height=\"1\"", "")), LoadFailure::kMapTooLarge, "carte-trop-grande", tooLarge, "largeur de 99999999999999999999 cases, 4096 au plus", 1, 6},
        {"negative height", holding(mapFile("Width=\"1\" Height=\"-1\"", "")), LoadFailure::kNegativeSize, "taille-negative", impossibleSize, "hauteur négative (-1)", 1, 16},
        {"negative width with text after it", holding(mapFile("Width=\" -12 cases\" Height=\"70000\"", "")), LoadFailure::kNegativeSize, "taille-negative", impossibleSize, "largeur négative (-12)", 1, 6},
    };
    // clang-format on
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = c.make(folder);
        Map map = mapBefore();
        expectRefused([&] { map.load(path); }, c.message(path), c.failure, c.cause, c.line,
                      c.column);
        expectUntouched(map);
        // The same bytes, read by the caller, are refused alike under the name it gives.
        if (failsOnContent(c.failure)) {
            Map fromBytes = mapBefore();
            expectRefused([&] { fromBytes.loadBytes(contentOf(path), "-"); }, c.message("-"),
                          c.failure, c.cause, c.line, c.column);
            expectUntouched(fromBytes);
        }
        // The checker gives the same cause, at the same place (1:1 when there is none).
        const MapFileReport report = checkMapFile(path);
        EXPECT_FALSE(report.loaded);
        ASSERT_EQ(report.findings.size(), 1u);
        const MapFileFinding& finding = report.findings[0];
        EXPECT_EQ(finding.severity, MapFileFinding::kError);
        EXPECT_EQ(finding.rule, c.rule);
        EXPECT_EQ(finding.message, c.cause);
        EXPECT_EQ(finding.line, c.line > 0 ? c.line : 1);
        EXPECT_EQ(finding.column, c.column > 0 ? c.column : 1);
        EXPECT_EQ(finding.row, 0);
        EXPECT_EQ(finding.cell, 0);
    }
}

// Starts that TinyXML reads otherwise than a plain <Map>, before 300,000 nested elements:
// refused as too deep, never a crash from TinyXML's recursion. The place is the element that
// would be one level too deep were every possible element from the doubtful start on nested.
TEST(MapLoadFailures, NoStartHidesDeepNesting) {
    const Deadline deadline(120);
    TempFolder folder;
    for (const CraftedStart& start : craftedStarts()) {
        SCOPED_TRACE(start.label);
        const std::string bytes = deeplyNested(start.bytes, 300000);
        const std::string path = folder.write("profond.xml", bytes);
        // The <a> and <b> of the start count, so the 99th <c> is the 101st level.
        const size_t tooDeep = start.bytes.size() + 3 * 98;
        const size_t lineStart = bytes.rfind('\n', tooDeep) + 1; // npos + 1 is 0
        const long line = 1 + long(std::count(bytes.begin(), bytes.begin() + tooDeep, '\n'));
        const long column = long(tooDeep - lineStart) + 1;
        Map map = mapBefore();
        expectRefused([&] { map.load(path); }, opening(path), LoadFailure::kTooDeep,
                      "plus de 100 niveaux d'éléments imbriqués", line, column);
        expectUntouched(map);
        const MapFileReport report = checkMapFile(path);
        ASSERT_EQ(report.findings.size(), 1u);
        EXPECT_EQ(report.findings[0].rule, "xml-hors-limites");
        EXPECT_EQ(report.findings[0].line, line);
        EXPECT_EQ(report.findings[0].column, column);
    }
}

// Sides are numbers checked before any cut: only 0 to 4096 load.
TEST(MapLoadFailures, SidesFromZeroTo4096Load) {
    // clang-format off
    const struct { const char* width; const char* height; uint16_t expectedWidth, expectedHeight; } sizes[] = {
        {"0", "0", 0, 0},
        {"1", "1", 1, 1},
        {"4096", "1", 4096, 1},
        {"1", "4096", 1, 4096},
        {"+0004096", "\v2", 4096, 2},
        {"-0", "3 cases", 0, 3},
    };
    // clang-format on
    TempFolder folder;
    for (const auto& size : sizes) {
        const std::string path =
            folder.write("m.xml", mapFile(std::string("Width=\"") + size.width + "\" Height=\"" +
                                              size.height + "\"",
                                          ""));
        Map map;
        map.load(path);
        EXPECT_EQ(map.width, size.expectedWidth) << size.width;
        EXPECT_EQ(map.height, size.expectedHeight) << size.height;
        EXPECT_EQ(map.cells.size(), size.expectedWidth);
        if (!map.cells.empty()) {
            EXPECT_EQ(map.cells[0].size(), size.expectedHeight);
        }
    }
}

// A sparse file of 64 GB holds no data, yet reading it would take minutes and more memory
// than any machine has: it is refused from its size, without a byte read.
TEST(MapLoadFailures, AHugeFileIsRefusedWithoutBeingRead) {
    TempFolder folder;
    const std::string path = folder.write("enorme.xml", "");
    if (::truncate(path.c_str(), off_t(64) << 30) != 0)
        GTEST_SKIP() << "this file system cannot hold a 64 GB sparse file: "
                     << std::strerror(errno);
    const long long readBefore = bytesReadSoFar();
    Map map = mapBefore();
    expectRefused([&] { map.load(path); }, opening(path), LoadFailure::kFileTooLarge,
                  "fichier trop gros (68719476736 octets, 1024 Mio au plus)", 0, 0);
    const MapFileReport report = checkMapFile(path);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].rule, "fichier-trop-gros");
    EXPECT_LT(bytesReadSoFar() - readBefore, 4096) << "the file was read";
    expectUntouched(map);
}

namespace {

// What loading and checking `path` say, in a form the parent can compare.
std::string loadAndCheck(const std::string& path) {
    std::string said;
    Map map = mapBefore();
    try {
        map.load(path);
        said += "loaded\n";
    } catch (const std::string& message) {
        try {
            throw;
        } catch (const MapLoadError& error) {
            said += "load: " + error.cause + (message == opening(path) ? "" : " (message?)") + "\n";
        }
    }
    if (map.cells != mapBefore().cells || map.name != "avant")
        said += "the map changed\n";
    const MapFileReport report = checkMapFile(path);
    for (const MapFileFinding& finding : report.findings)
        said += "check: [" + finding.rule + "] " + finding.message + "\n";
    return said;
}

// A user id no account has, for a process that must not pass permission checks.
uid_t unusedUserId() {
    uid_t id = 54321;
    while (::getpwuid(id) != nullptr)
        ++id;
    return id;
}

} // namespace

TEST(MapLoadFailures, AFileTheUserCannotReadIsRefusedWithTheReason) {
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    const std::string path = folder.write("secret.xml", mapFile("Width=\"1\" Height=\"1\"", ""));
    ::chmod(path.c_str(), 0);
    const std::string expected = "load: permission refusée\n"
                                 "check: [permission-refusee] permission refusée\n";
    if (::geteuid() != 0) {
        EXPECT_EQ(loadAndCheck(path), expected);
        return;
    }
    // Root reads every file: the load runs as a user of its own, in a process of its own.
    const uid_t unused = unusedUserId();
    const TestUser nobody{unused, gid_t(unused)};
    const ChildOutcome outcome =
        runInChild([&] { return loadAndCheck(path); }, std::chrono::seconds(60), &nobody);
    EXPECT_TRUE(outcome.finished) << "cannot become user " << nobody.uid << ", or no answer";
    EXPECT_EQ(outcome.output, expected);
}

// Memory that runs out while a file is read or parsed is a failed load, told as such; the
// map is kept, and the checker goes on to the next file.
TEST(MapLoadFailures, RunningOutOfMemoryIsToldAndTheNextFileIsChecked) {
    if (const char* whyNot = whyAddressSpaceCannotBeLimited())
        GTEST_SKIP() << whyNot;
    TempFolder folder;
    const std::string big = sparse(off_t(768) << 20)(folder); // under the cap
    const std::string good =
        folder.write("bonne.xml", mapFile("Name=\"n\" Width=\"1\" Height=\"1\" ReadOnly=\"0\"",
                                          "<Data>\"Exit\"</Data><Gateways>\"2,2\"</Gateways>"
                                          "<Infos><Goals><Goal Gather=\"0\"/></Goals></Infos>"));
    const ChildOutcome outcome = runInChild(
        [&] {
            // Room for what the process already has and a little more, not for the file.
            const AddressSpaceLimit roomForLittleMore(rlim_t(256) << 20);
            if (!roomForLittleMore.active)
                return std::string("cannot limit the address space");
            std::string result = loadAndCheck(big);
            const MapFileReport next = checkMapFile(good);
            result += next.loaded ? "next: loaded\n" : "next: refused\n";
            return result;
        },
        std::chrono::seconds(120));
    EXPECT_TRUE(outcome.finished) << outcome.output;
    EXPECT_EQ(outcome.output, "load: mémoire insuffisante\n"
                              "check: [memoire-insuffisante] mémoire insuffisante\n"
                              "next: loaded\n");
}
