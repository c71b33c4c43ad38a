// Feeds arbitrary bytes to Map::load and to the map file checker. Besides crashes, it checks
// that the structure check never reports less nesting or fewer attributes than TinyXML really
// builds, that the places of text characters are found for every text TinyXML builds, that
// every place given for a failure or a finding lies inside the file, and that the reader's
// shortcut reads every input exactly as TinyXML's whole parse does: the same map, the same
// failure, the same observer calls, the same findings of the checker. It stops at the first
// difference.
#include "CellCodes.h"
#include "CheckingObserver.h"
#include "FilePlaces.h"
#include "Map.h"
#include "MapFileCheck.h"
#include "MapLoadError.h"
#include "MapReadPaths.h"
#include "ReadingTranscript.h"
#include "XmlPlaces.h"
#include "XmlStructureCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tinyxml.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::string& scratchFile() {
    static const std::string path = [] {
        std::string pattern = "/tmp/vortanel-fuzz-XXXXXX";
        int fd = mkstemp(&pattern[0]);
        if (fd < 0)
            std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

// Deepest element nesting and most attributes on one element in a parsed tree.
XmlStructure treeStructure(const TiXmlNode* root) {
    XmlStructure found;
    std::vector<std::pair<const TiXmlNode*, size_t>> pending{{root, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (const TiXmlElement* element = node->ToElement()) {
            size_t attributes = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                ++attributes;
            found.maxAttributes = std::max(found.maxAttributes, attributes);
            found.maxDepth = std::max(found.maxDepth, depth);
        }
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.push_back({child, depth + (child->ToElement() ? 1 : 0)});
    }
    return found;
}

// Every text node's characters are found in the text it was parsed from, in order.
void checkTextPlaces(const std::string& text, const TiXmlNode* root) {
    FilePlaces places(text.c_str(), text.size());
    std::vector<const TiXmlNode*> pending{root};
    while (!pending.empty()) {
        const TiXmlNode* node = pending.back();
        pending.pop_back();
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.push_back(child);
        const TiXmlText* textNode = node->ToText();
        if (textNode == nullptr)
            continue;
        std::vector<size_t> offsets;
        for (size_t i = 0; i <= textNode->ValueStr().size(); ++i)
            offsets.push_back(i);
        const size_t start = places.offsetOf(placeOfNode(*textNode));
        if (!sourceOffsetsOfText(text.c_str(), text.size(), start, *textNode, offsets)) {
            std::fprintf(stderr, "text places out of step with TinyXML's value at %d:%d\n",
                         textNode->Row(), textNode->Column());
            std::abort();
        }
        for (size_t i = 0; i < offsets.size(); ++i)
            if (offsets[i] > text.size() || (i > 0 && offsets[i] <= offsets[i - 1]))
                std::abort();
    }
}

void checkStructureBound(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    normalizeXmlText(text);
    XmlStructure measured = measureXmlStructure(text.c_str(), text.size());
    if (measured.maxDepth > kMaxXmlDepth || measured.maxAttributes > kMaxXmlAttributes)
        return;
    TiXmlDocument document;
    document.SetTabSize(1);
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    XmlStructure built = treeStructure(&document);
    if (built.maxDepth > measured.maxDepth || built.maxAttributes > measured.maxAttributes) {
        std::fprintf(stderr, "structure check too low: depth %zu > %zu or attributes %zu > %zu\n",
                     built.maxDepth, measured.maxDepth, built.maxAttributes,
                     measured.maxAttributes);
        std::abort();
    }
    if (!document.Error())
        checkTextPlaces(text, &document);
}

// The file's lines as the reader counts them, for places to be checked against.
std::vector<size_t> lineLengths(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const bool cutAtNul = normalizeXmlText(text);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::vector<size_t> lengths{0};
    for (char c : text) {
        if (c == '\n')
            lengths.push_back(0);
        else
            ++lengths.back();
    }
    // No line after the last line feed, unless the NUL byte that ends the text stands there.
    if (!cutAtNul && lengths.size() > 1 && lengths.back() == 0)
        lengths.pop_back();
    return lengths;
}

void checkInside(const std::vector<size_t>& lines, long line, long column, const char* what) {
    if (line < 1 || column < 1 || size_t(line) > lines.size() ||
        size_t(column) > lines[line - 1] + 1) {
        std::fprintf(stderr, "%s placed at %ld:%ld, outside the file\n", what, line, column);
        std::abort();
    }
}

void checkReport(const MapFileReport& report, const std::vector<size_t>& lines) {
    for (const MapFileFinding& finding : report.findings) {
        checkInside(lines, finding.line, finding.column, finding.message.c_str());
        if (finding.rule.empty() || finding.message.empty() ||
            (finding.cell > 0 && finding.row < 1))
            std::abort();
        for (char c : finding.rule)
            if (!((c >= 'a' && c <= 'z') || c == '-'))
                std::abort(); // rule names are short lower-case ASCII
    }
}

// Keeping only the first findings keeps the same ones, in the same places and order, as
// the whole list begins with; the counts still hold every finding.
void checkFirstFindingsKept(const std::string& path, const MapFileReport& all) {
    const size_t total = all.counts.errors + all.counts.warnings + all.counts.notes;
    if (total != all.findings.size())
        std::abort();
    for (size_t kept : {size_t(1), size_t(2), size_t(5)}) {
        const MapFileReport some = checkMapFile(path, kept);
        if (some.findings.size() != std::min(kept, total) ||
            some.counts.errors != all.counts.errors ||
            some.counts.warnings != all.counts.warnings || some.counts.notes != all.counts.notes)
            std::abort();
        for (size_t i = 0; i < some.findings.size(); ++i) {
            const MapFileFinding& a = some.findings[i];
            const MapFileFinding& b = all.findings[i];
            if (a.line != b.line || a.column != b.column || a.rule != b.rule ||
                a.message != b.message) {
                std::fprintf(stderr, "finding %zu of %zu kept differs: %ld:%ld %s / %ld:%ld %s\n",
                             i, kept, a.line, a.column, a.message.c_str(), b.line, b.column,
                             b.message.c_str());
                std::abort();
            }
        }
    }
}

// The cells told a byte a cell are the grid's, diamonds uncoloured, but for the gateway's cell,
// which the text gives and the grid then holds the avatar on.
void checkCellsAreTheGrid(const std::vector<uint8_t>& cells, const Map& map) {
    if (cells.size() != size_t(map.width) * map.height)
        std::abort();
    for (int x = 0; x < map.width; ++x)
        for (int y = 0; y < map.height; ++y) {
            const int32_t value = map.cells[x][y];
            const int32_t told = cells[size_t(y) * map.width + x];
            if (!(x == map.gatewayX && y == map.gatewayY) &&
                told != (isDiamondCell(value) ? kRandomDiamondBrush : value))
                std::abort();
        }
}

// What one load gave: the map, or the failure, and what the observer was told.
struct LoadOutcome {
    Map map;
    bool failed = false;
    LoadFailure failure{};
    std::string message, cause;
    long line = 0, column = 0;
    std::vector<std::string> told;
    MapReadPath taken{};
};

// How a load is observed: not at all, or by a transcript that uses the Data text and the
// cells so.
struct ObserverMode {
    const char* what;
    bool observed;
    DataTextUse use;
    GridUse grid;
};

const ObserverMode kObserverModes[] = {
    {"observed", true, DataTextUse::kReadsText, GridUse::kGrid},
    {"observed without the text", true, DataTextUse::kPlacesInFile, GridUse::kGrid},
    {"told the cells and the grid", true, DataTextUse::kPlacesInFileToTheEnd,
     GridUse::kCellsAndGrid},
    {"told the cells alone", true, DataTextUse::kPlacesInFile, GridUse::kCellsOnly},
    {"not observed", false, DataTextUse::kReadsText, GridUse::kGrid},
};

// A load from a map that holds something, with the random generator in a known state, so
// that diamonds draw the same colours on both paths.
template <typename Load> LoadOutcome outcomeOf(const ObserverMode& mode, Load load) {
    LoadOutcome outcome;
    outcome.map.resize(3, 2);
    outcome.map.cells[1][1] = 7;
    outcome.map.name = "avant";
    ReadingTranscript transcript(mode.use, mode.grid);
    std::srand(26);
    try {
        load(outcome.map, mode.observed ? &transcript : nullptr, outcome.taken);
    } catch (const MapLoadError& error) {
        outcome.failed = true;
        outcome.failure = error.failure;
        outcome.message = error.message();
        outcome.cause = error.cause;
        outcome.line = error.line;
        outcome.column = error.column;
    }
    outcome.told = std::move(transcript.lines);
    if (!outcome.failed && mode.grid == GridUse::kCellsAndGrid)
        checkCellsAreTheGrid(transcript.cells, outcome.map);
    if (!outcome.failed && mode.grid == GridUse::kCellsOnly && !outcome.map.cells.empty())
        std::abort(); // the grid was to be left unmade
    return outcome;
}

bool sameMap(const Map& a, const Map& b) {
    return a.cells == b.cells && a.name == b.name && a.width == b.width && a.height == b.height &&
           a.diamondGoal == b.diamondGoal && a.gatewayX == b.gatewayX && a.gatewayY == b.gatewayY &&
           a.readOnly == b.readOnly;
}

void expectSame(const LoadOutcome& whole, const LoadOutcome& other, const char* what) {
    const char* difference = nullptr;
    if (whole.failed != other.failed)
        difference = "one load failed, the other did not";
    else if (whole.failure != other.failure || whole.message != other.message ||
             whole.cause != other.cause || whole.line != other.line || whole.column != other.column)
        difference = "the failures differ";
    else if (!sameMap(whole.map, other.map))
        difference = "the maps differ";
    else if (whole.told != other.told)
        difference = "the observer was told different things";
    if (difference == nullptr)
        return;
    std::fprintf(stderr, "%s: %s (shortcut %s)\nwhole parse: %s\n%s: %s\n", what, difference,
                 other.taken == MapReadPath::kShortcut ? "taken" : "not taken",
                 whole.failed ? whole.cause.c_str() : "loaded", what,
                 other.failed ? other.cause.c_str() : "loaded");
    for (size_t i = 0; i < std::max(whole.told.size(), other.told.size()); ++i) {
        const std::string a = i < whole.told.size() ? whole.told[i] : "(nothing)";
        const std::string b = i < other.told.size() ? other.told[i] : "(nothing)";
        if (a != b) {
            std::fprintf(stderr, "call %zu:\n  whole: %s\n  other: %s\n", i, a.c_str(), b.c_str());
            break;
        }
    }
    std::abort();
}

// Both reading paths, with and without an observer, from the bytes and from the file.
void checkPathsAgree(const uint8_t* data, size_t size, const std::string& path) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const ObserverMode& mode : kObserverModes) {
        const std::string shortcutName = std::string("shortcut, ") + mode.what;
        const std::string loadName = std::string("Map::load, ") + mode.what;
        const LoadOutcome whole =
            outcomeOf(mode, [&](Map& map, MapFileObserver* observer, MapReadPath& taken) {
                loadMapBytes(map, bytes, path, observer, MapReadPath::kWholeParse, &taken);
            });
        expectSame(whole,
                   outcomeOf(mode,
                             [&](Map& map, MapFileObserver* observer, MapReadPath& taken) {
                                 loadMapBytes(map, bytes, path, observer, MapReadPath::kShortcut,
                                              &taken);
                             }),
                   shortcutName.c_str());
        expectSame(whole,
                   outcomeOf(mode,
                             [&](Map& map, MapFileObserver* observer, MapReadPath& taken) {
                                 taken = MapReadPath::kShortcut;
                                 map.load(path, observer);
                             }),
                   loadName.c_str());
    }
}

// The checker told by both paths finds the same: the same findings, in the same places and
// order, and the same counts.
void checkCheckerPathsAgree(const uint8_t* data, size_t size, const std::string& path) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> found[2];
    const MapReadPath paths[2] = {MapReadPath::kWholeParse, MapReadPath::kShortcut};
    for (int i = 0; i < 2; ++i) {
        CheckingObserver checker(kKeepAllFindings);
        Map map;
        try {
            loadMapBytes(map, bytes, path, &checker, paths[i]);
        } catch (const MapLoadError& error) {
            found[i].push_back("refused " + error.cause);
            continue;
        }
        for (const MapFileFinding& f : checker.keptFindings())
            found[i].push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
                               f.rule + " " + std::to_string(f.row) + "," + std::to_string(f.cell) +
                               " " + f.message);
        found[i].push_back(std::to_string(checker.counts.errors) + " " +
                           std::to_string(checker.counts.warnings) + " " +
                           std::to_string(checker.counts.notes));
    }
    if (found[0] == found[1])
        return;
    std::fprintf(stderr, "the checker finds differently on the two paths\n");
    for (size_t i = 0; i < std::max(found[0].size(), found[1].size()); ++i) {
        const std::string a = i < found[0].size() ? found[0][i] : "(nothing)";
        const std::string b = i < found[1].size() ? found[1][i] : "(nothing)";
        if (a != b) {
            std::fprintf(stderr, "whole parse: %s\nshortcut:    %s\n", a.c_str(), b.c_str());
            break;
        }
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkStructureBound(data, size);

    const std::string& path = scratchFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    checkPathsAgree(data, size, path);
    checkCheckerPathsAgree(data, size, path);

    const std::vector<size_t> lines = lineLengths(data, size);
    Map map;
    map.resize(3, 2);
    map.cells[1][1] = 7;
    Map before = map;
    try {
        map.load(path);
    } catch (const MapLoadError& error) {
        // Its value as a std::string is the message, which names the file between quotes.
        const std::string& message = error;
        const std::string named = "\"" + path + "\"";
        if (message.size() <= named.size() ||
            message.compare(message.size() - named.size(), named.size(), named) != 0)
            std::abort();
        if (map.cells != before.cells || map.width != 3 || map.height != 2)
            std::abort(); // a failed load must leave the map as it was
        if (error.line != 0 || error.column != 0)
            checkInside(lines, error.line, error.column, error.cause.c_str());
        if (error.cause.empty())
            std::abort();
        // The checker refuses it with the same cause.
        const MapFileReport report = checkMapFile(path);
        if (report.loaded || report.findings.size() != 1 ||
            report.findings[0].message != error.cause)
            std::abort();
        checkReport(report, lines);
        return 0;
    }
    if (map.cells.size() != map.width)
        std::abort();
    for (const Map::Column& column : map.cells) {
        if (column.size() != map.height)
            std::abort();
        for (int32_t cell : column)
            if (cell < 0 || cell > 29)
                std::abort();
    }
    // The checker reads the same file through the same reader, with its observer.
    const MapFileReport report = checkMapFile(path);
    if (!report.loaded)
        std::abort(); // the file loaded above
    checkReport(report, lines);
    checkFirstFindingsKept(path, report);
    return 0;
}
