#include "MapFileCheck.h"

#include "CellCodes.h"
#include "Map.h"
#include "MapFileReader.h"
#include "MapLoadError.h"
#include "TextHelpers.h"

#include <algorithm>
#include <tinyxml.h>
#include <utility>

namespace {

// A text from the file, quoted: bytes outside printable ASCII are written \xNN, so that a
// file cannot send control sequences to a terminal, and long texts are cut.
std::string quoted(const char* text, size_t length) {
    constexpr size_t kLongest = 24;
    std::string out = "\"";
    for (size_t i = 0; i < length && i < kLongest; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += length > kLongest ? "\"..." : "\"";
    return out;
}

std::string quoted(const std::string& text) {
    return quoted(text.data(), text.size());
}

// True when `text` is what atoi reads whole: blanks, an optional sign, at least one digit.
bool isWholeNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i > digits && i == text.size();
}

// What the reader is told while it reads, judged once the map is built: the map's own size and
// gateway are then those the reader settled on.
class Checker : public MapFileObserver {
public:
    std::vector<MapFileFinding> findings;

    void documentRead(const TiXmlDocument& document) override {
        // TinyXML has no handle over a const node; nothing here changes the document.
        TiXmlHandle root = TiXmlHandle(const_cast<TiXmlDocument*>(&document)).FirstChild("Map");
        const TiXmlElement* map = root.ToElement();
        if (map == nullptr)
            return; // the reader refuses the file
        if (map->Attribute("Name") == nullptr)
            add("attribut Name absent de <Map> (nom vide)");
        checkNumber(map, "Map", "Width");
        checkNumber(map, "Map", "Height");
        checkNumber(map, "Map", "ReadOnly");
        hasData = root.FirstChild("Data").ToElement() != nullptr;
        if (!hasData)
            add("élément <Data> absent : aucune case n'est donnée");
        checkGatewayText(root.FirstChild("Gateways").ToElement());
        if (root.FirstChild("Infos").ToElement() == nullptr)
            add("élément <Infos> absent (objectif de diamants 0)");
        else if (root.FirstChild("Infos").FirstChild("Goals").ToElement() == nullptr)
            add("élément <Goals> absent de <Infos> (objectif de diamants 0)");
        else if (const TiXmlElement* goal =
                     root.FirstChild("Infos").FirstChild("Goals").FirstChild("Goal").ToElement())
            checkNumber(goal, "Goal", "Gather");
        else
            add("élément <Goal> absent de <Goals> (objectif de diamants 0)");
    }

    void rowRead(size_t, size_t cells) override { cellsPerRow.push_back(cells); } // in order

    void unknownCode(size_t row, size_t column, const char* code, size_t length) override {
        add(long(row) + 1, long(column) + 1, "code de case inconnu " + quoted(code, length));
    }

    // The findings that depend on the map's size: the rows of the Data text and the gateway.
    void judge(const Map& map) {
        if (hasData)
            judgeRows(map.width, map.height);
        if (gatewayGiven && (map.gatewayX < 0 || map.gatewayY < 0 || map.gatewayX >= map.width ||
                             map.gatewayY >= map.height))
            add("passage (" + std::to_string(map.gatewayX) + ", " + std::to_string(map.gatewayY) +
                ") hors de la carte : aucune case ne reçoit l'avatar");
    }

private:
    std::vector<size_t> cellsPerRow;
    bool hasData = false;
    bool gatewayGiven = false;

    void add(long row, long column, std::string message) {
        MapFileFinding finding{MapFileFinding::kWarning, "", 1, 1, row, column, std::move(message)};
        findings.push_back(std::move(finding));
    }
    void add(std::string message) { add(0, 0, std::move(message)); }

    void judgeRows(size_t width, size_t height) {
        const size_t rows = cellsPerRow.size();
        for (size_t row = 0; row < std::min(rows, height); ++row) {
            const size_t cells = cellsPerRow[row];
            if (cells < width)
                add(long(row) + 1, long(cells) + 1,
                    "rangée trop courte : " + countOf(cells, "case", "cases") + " sur " +
                        std::to_string(width) + " (les autres sont vides)");
            else if (cells > width)
                add(long(row) + 1, long(width) + 1,
                    countOf(cells - width, "case en trop", "cases en trop") + " (la carte a " +
                        countOf(width, "colonne", "colonnes") + ")");
        }
        if (rows < height)
            add(long(rows) + 1, 1,
                countOf(height - rows, "rangée absente", "rangées absentes") + " (la carte a " +
                    countOf(height, "rangée", "rangées") + ", les cases absentes sont vides)");
        else if (rows > height)
            add(long(height) + 1, 1,
                countOf(rows - height, "rangée en trop", "rangées en trop") + " (la carte a " +
                    countOf(height, "rangée", "rangées") + ")");
    }

    void checkNumber(const TiXmlElement* element, const char* elementName, const char* name) {
        const char* value = element->Attribute(name);
        if (value == nullptr)
            add(std::string("attribut ") + name + " absent de <" + elementName + "> (lu comme 0)");
        else if (!isWholeNumber(value))
            add(std::string("attribut ") + name + " de <" + elementName + "> : " + quoted(value) +
                " n'est pas un nombre entier (lu comme " + std::to_string(atoiWrapping(value)) +
                ")");
    }

    // The gateway's text; where it lies is judged with the map.
    void checkGatewayText(const TiXmlElement* gateways) {
        if (gateways == nullptr) {
            add("élément <Gateways> absent : passage en (0, 0)");
            return;
        }
        const char* text = gateways->GetText();
        std::vector<std::string> parts = split("\"", text ? text : "");
        if (parts.size() < 3) {
            add("passage absent de <Gateways> : lu en (0, 0)");
            return;
        }
        gatewayGiven = true;
        std::vector<std::string> pair = split(",", parts[1]);
        if (pair.size() != 2 || !isWholeNumber(pair[0]) || !isWholeNumber(pair[1]))
            add("passage " + quoted(parts[1]) + " : deux nombres séparés par une virgule attendus");
    }
};

void addRemarks(const Map& map, std::vector<MapFileFinding>& findings) {
    size_t diamonds = 0;
    bool exit = false;
    for (const Map::Column& column : map.cells)
        for (int32_t cell : column) {
            diamonds += isDiamondCell(cell);
            exit = exit || cell == kExitCell;
        }
    if (diamonds < map.diamondGoal)
        findings.push_back({MapFileFinding::kNote, "", 1, 1, 0, 0,
                            countOf(diamonds, "diamant", "diamants") + " pour un objectif de " +
                                std::to_string(map.diamondGoal)});
    if (!exit)
        findings.push_back({MapFileFinding::kNote, "", 1, 1, 0, 0, "aucune sortie (Exit)"});
}

template <typename Load> MapFileReport check(Load load) {
    Checker checker;
    Map map;
    try {
        load(map, checker);
    } catch (const MapLoadError& error) {
        return {false, {{MapFileFinding::kError, "", 1, 1, 0, 0, error.message}}};
    }
    checker.judge(map);
    // As compilers list them: the file's own findings, then the cells' by row and column.
    std::stable_sort(checker.findings.begin(), checker.findings.end(),
                     [](const MapFileFinding& a, const MapFileFinding& b) {
                         return std::make_pair(a.row, a.cell) < std::make_pair(b.row, b.cell);
                     });
    addRemarks(map, checker.findings);
    return {true, std::move(checker.findings)};
}
} // namespace

MapFileReport checkMapFile(const std::string& path) {
    return check([&](Map& map, Checker& checker) { map.load(path, &checker); });
}

MapFileReport checkMapBytes(std::string bytes, const std::string& name) {
    return check(
        [&](Map& map, Checker& checker) { map.loadBytes(std::move(bytes), name, &checker); });
}
