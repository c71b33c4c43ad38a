#include "MapFileCheck.h"

#include "CellCodes.h"
#include "FilePlaces.h"
#include "Map.h"
#include "MapFileErrors.h"
#include "MapFileReader.h"
#include "MapLoadError.h"
#include "TextHelpers.h"
#include "XmlPlaces.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tinyxml.h>
#include <tuple>
#include <utility>

namespace {

using Severity = MapFileFinding::Severity;

// A kind of finding: its stable name and its severity. README's "Constats" lists them all.
struct Rule {
    const char* name;
    Severity severity;
};

// What the editor reads differently from what is written: the designer's intent is lost.
constexpr Rule kUnknownCode{"code-inconnu", MapFileFinding::kError};
constexpr Rule kExtraCells{"cases-en-trop", MapFileFinding::kError};
constexpr Rule kExtraRows{"rangees-en-trop", MapFileFinding::kError};
constexpr Rule kCutNumber{"nombre-coupe", MapFileFinding::kError};
constexpr Rule kGatewayOutside{"passage-hors-carte", MapFileFinding::kError};
// What the editor fills in or reads in its own way.
constexpr Rule kShortRow{"rangee-courte", MapFileFinding::kWarning};
constexpr Rule kMissingRows{"rangees-absentes", MapFileFinding::kWarning};
constexpr Rule kNoData{"data-absent", MapFileFinding::kWarning};
constexpr Rule kNoName{"nom-absent", MapFileFinding::kWarning};
constexpr Rule kMissingNumber{"nombre-absent", MapFileFinding::kWarning};
constexpr Rule kNotWholeNumber{"nombre-invalide", MapFileFinding::kWarning};
constexpr Rule kReadOnlyValue{"lecture-seule", MapFileFinding::kWarning};
constexpr Rule kNoGateway{"passage-absent", MapFileFinding::kWarning};
constexpr Rule kBadGateway{"passage-invalide", MapFileFinding::kWarning};
constexpr Rule kNoGoal{"objectif-absent", MapFileFinding::kWarning};
// Remarks on the level.
constexpr Rule kFewDiamonds{"diamants-insuffisants", MapFileFinding::kNote};
constexpr Rule kNoExit{"sortie-absente", MapFileFinding::kNote};

// A file the editor refuses: always an error, one rule for each reason.
const char* loadFailureRule(LoadFailure failure) {
    switch (failure) {
    case LoadFailure::kMissingFile:
        return "fichier-absent";
    case LoadFailure::kPermission:
        return "permission-refusee";
    case LoadFailure::kNotRegularFile:
        return "pas-un-fichier";
    case LoadFailure::kFileTooLarge:
        return "fichier-trop-gros";
    case LoadFailure::kEmptyFile:
        return "fichier-vide";
    case LoadFailure::kNotXml:
        return "xml-invalide";
    case LoadFailure::kTooDeep:
        return "xml-hors-limites";
    case LoadFailure::kNoMapElement:
        return "map-absent";
    case LoadFailure::kMapTooLarge:
        return "carte-trop-grande";
    case LoadFailure::kNegativeSize:
        return "taille-negative";
    case LoadFailure::kOutOfMemory:
        return "memoire-insuffisante";
    case LoadFailure::kSystemError:
        break;
    }
    return "erreur-systeme";
}

MapFileReport refused(LoadFailure failure, std::string cause, long line, long column) {
    MapFileFinding finding{MapFileFinding::kError,
                           loadFailureRule(failure),
                           line > 0 ? line : 1,
                           column > 0 ? column : 1,
                           0,
                           0,
                           std::move(cause)};
    return {false, {std::move(finding)}};
}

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

std::string cellPrefix(size_t row, size_t column) {
    return "rangée " + std::to_string(row) + ", colonne " + std::to_string(column) + " : ";
}

std::string rowPrefix(size_t row) {
    return "rangée " + std::to_string(row) + " : ";
}

// Findings whose place is an offset in an element's text, until the text is read again.
struct PendingPlaces {
    const TiXmlElement* element = nullptr;          // whose first child is the text
    std::vector<std::pair<size_t, size_t>> offsets; // offset in the text, finding's index
};

// What the reader tells, judged as it comes; cells are placed in the file at the end, while
// the text the reader parsed still lives.
class Checker : public MapFileObserver {
public:
    std::vector<MapFileFinding> findings;

    void documentRead(const TiXmlDocument&, const char* text, size_t length) override {
        source_ = text;
        sourceLength_ = length;
    }

    void mapElementRead(const TiXmlElement& map, uint16_t width, uint16_t height) override {
        map_ = &map;
        width_ = width;
        height_ = height;
        if (map.Attribute("Name") == nullptr)
            add(kNoName, placeOfNode(map), "attribut Name absent de <Map> (nom vide)");
    }

    void numberRead(const NumberReading& number) override {
        judgeNumber(number.element, number.attribute, number.text, number.stored);
    }

    void dataRead(const TiXmlElement* data, const char*) override {
        data_.element = data;
        if (data == nullptr)
            add(kNoData, placeOfNode(*map_), "élément <Data> absent : aucune case n'est donnée");
    }

    void rowRead(const RowReading& row) override {
        rows_ = row.row + 1;
        if (row.row >= height_) {
            if (row.row == height_)
                firstExtraRow_ = row.start - 1; // its opening quote
            return;
        }
        if (row.cells < width_)
            addAt(data_, row.end, kShortRow,
                  cellPrefix(row.row + 1, row.cells + 1) + "rangée trop courte, " +
                      countOf(row.cells, "case", "cases") + " sur " + std::to_string(width_) +
                      " (les autres sont vides)",
                  row.row + 1, row.cells + 1);
        else if (row.cells > width_)
            addAt(data_, row.firstExtraCell, kExtraCells,
                  cellPrefix(row.row + 1, width_ + 1) +
                      countOf(row.cells - width_, "case en trop", "cases en trop") +
                      " (la carte a " + countOf(width_, "colonne", "colonnes") + ")",
                  row.row + 1, width_ + 1);
    }

    void unknownCode(const CellReading& cell) override {
        addAt(data_, cell.offset, kUnknownCode,
              cellPrefix(cell.row + 1, cell.column + 1) + "code de case inconnu " +
                  quoted(cell.code, cell.length),
              cell.row + 1, cell.column + 1);
    }

    void gatewayRead(const GatewayReading& gateway) override {
        gateway_.element = gateway.element;
        if (gateway.element == nullptr) {
            add(kNoGateway, placeOfNode(*map_), "élément <Gateways> absent : passage en (0, 0)");
            return;
        }
        if (!gateway.quoted) {
            add(kNoGateway, placeOfNode(*gateway.element),
                "passage absent de <Gateways> : lu en (0, 0)");
            return;
        }
        gatewayQuote_ = gateway.xOffset - 1;
        gatewayGiven_ = true;
        if (gateway.pieces != 2 || !isWholeNumber(gateway.x.c_str()) ||
            !isWholeNumber(gateway.y.c_str()))
            addAt(gateway_, gatewayQuote_, kBadGateway,
                  "passage " + quoted(gateway.quotedPart) +
                      " : deux nombres séparés par une virgule attendus (lu en (" +
                      std::to_string(gateway.storedX) + ", " + std::to_string(gateway.storedY) +
                      "))");
        judgeGatewayNumber(gateway.x, gateway.xOffset, gateway.storedX, "colonne");
        if (gateway.pieces > 1)
            judgeGatewayNumber(gateway.y, gateway.yOffset, gateway.storedY, "rangée");
    }

    void goalRead(const GoalReading& goal) override {
        if (goal.infos == nullptr) {
            add(kNoGoal, placeOfNode(*map_), "élément <Infos> absent (objectif de diamants 0)");
        } else if (goal.goals == nullptr) {
            add(kNoGoal, placeOfNode(*goal.infos),
                "élément <Goals> absent de <Infos> (objectif de diamants 0)");
        } else if (goal.goal == nullptr) {
            add(kNoGoal, placeOfNode(*goal.goals),
                "élément <Goal> absent de <Goals> (objectif de diamants 0)");
        } else {
            judgeNumber(*goal.goal, "Gather", goal.gather, goal.stored);
            goalPlace_ = placeOfAttribute(*goal.goal, "Gather");
        }
    }

    void mapRead(const Map& map) override {
        if (data_.element != nullptr)
            judgeRowCount();
        if (gatewayGiven_ && (map.gatewayX < 0 || map.gatewayY < 0 || map.gatewayX >= map.width ||
                              map.gatewayY >= map.height))
            addAt(gateway_, gatewayQuote_, kGatewayOutside,
                  "passage (" + std::to_string(map.gatewayX) + ", " + std::to_string(map.gatewayY) +
                      ") hors de la carte : aucune case ne reçoit l'avatar");
        addRemarks(map);
        FilePlaces places(source_, sourceLength_);
        place(data_, places);
        place(gateway_, places);
        // As compilers list them: by place in the file, remarks last. They mostly come in
        // that order already.
        const auto before = [](const MapFileFinding& a, const MapFileFinding& b) {
            return std::make_tuple(a.severity == MapFileFinding::kNote, a.line, a.column) <
                   std::make_tuple(b.severity == MapFileFinding::kNote, b.line, b.column);
        };
        if (!std::is_sorted(findings.begin(), findings.end(), before))
            std::stable_sort(findings.begin(), findings.end(), before);
    }

private:
    const char* source_ = "";
    size_t sourceLength_ = 0;
    const TiXmlElement* map_ = nullptr;
    size_t width_ = 0, height_ = 0;
    PendingPlaces data_, gateway_;
    size_t rows_ = 0;
    size_t firstExtraRow_ = 0;
    bool gatewayGiven_ = false;
    size_t gatewayQuote_ = 0;
    FilePlace goalPlace_;

    void add(Rule rule, FilePlace place, std::string message, size_t row = 0, size_t cell = 0) {
        findings.push_back({rule.severity, rule.name, place.line, place.column, long(row),
                            long(cell), std::move(message)});
    }
    // A finding placed at `offset` in `text`'s element's text.
    void addAt(PendingPlaces& text, size_t offset, Rule rule, std::string message, size_t row = 0,
               size_t cell = 0) {
        text.offsets.emplace_back(offset, findings.size());
        add(rule, placeOfNode(*text.element), std::move(message), row, cell);
    }

    void judgeRowCount() {
        if (rows_ < height_) {
            const std::string message =
                rowPrefix(rows_ + 1) +
                countOf(height_ - rows_, "rangée absente", "rangées absentes") + " (la carte a " +
                countOf(height_, "rangée", "rangées") + ", les cases absentes sont vides)";
            const char* text = data_.element->GetText();
            if (text != nullptr)
                addAt(data_, std::strlen(text), kMissingRows, message, rows_ + 1);
            else
                add(kMissingRows, placeOfNode(*data_.element), message, rows_ + 1);
        } else if (rows_ > height_) {
            addAt(data_, firstExtraRow_, kExtraRows,
                  rowPrefix(height_ + 1) +
                      countOf(rows_ - height_, "rangée en trop", "rangées en trop") +
                      " (la carte a " + countOf(height_, "rangée", "rangées") + ")",
                  height_ + 1);
        }
    }

    // A number the reader took from an attribute: missing, not whole, or changed by the reading.
    void judgeNumber(const TiXmlElement& element, const char* attribute, const char* text,
                     int64_t stored) {
        const std::string what = std::string("attribut ") + attribute;
        const std::string of = std::string(" <") + element.Value() + ">";
        if (text == nullptr) {
            add(kMissingNumber, placeOfNode(element), what + " absent de" + of + " (lu comme 0)");
            return;
        }
        const FilePlace place = placeOfAttribute(element, attribute);
        const std::string written = numberAsWritten(text);
        if (!isWholeNumber(text))
            add(kNotWholeNumber, place,
                what + " de" + of + " : " + quoted(text, std::strlen(text)) +
                    " n'est pas un nombre entier (lu comme " + (written.empty() ? "0" : written) +
                    ")");
        const int64_t value = atoiSaturating(text);
        if (std::strcmp(attribute, "ReadOnly") == 0) {
            if (value != 0 && value != 1)
                add(kReadOnlyValue, place,
                    what + " de" + of + " : " + written + " lu comme " + std::to_string(stored) +
                        " (0 ou 1 attendu)");
        } else if (value != stored) {
            add(kCutNumber, place,
                what + " de" + of + " : " + written + " lu comme " + std::to_string(stored) +
                    " (nombre coupé à 16 bits)");
        }
    }

    void judgeGatewayNumber(const std::string& text, size_t offset, int16_t stored,
                            const char* which) {
        const int64_t value = atoiSaturating(text.c_str());
        if (value != stored)
            addAt(gateway_, offset, kCutNumber,
                  std::string("passage : ") + which + " " + numberAsWritten(text.c_str()) +
                      " lue comme " + std::to_string(stored) + " (nombre coupé à 16 bits)");
    }

    void addRemarks(const Map& map) {
        size_t diamonds = 0;
        bool exit = false;
        for (const Map::Column& column : map.cells)
            for (int32_t cell : column) {
                diamonds += isDiamondCell(cell);
                exit = exit || cell == kExitCell;
            }
        if (diamonds < map.diamondGoal)
            add(kFewDiamonds, goalPlace_,
                countOf(diamonds, "diamant", "diamants") + " pour un objectif de " +
                    std::to_string(map.diamondGoal));
        if (!exit)
            add(kNoExit, placeOfNode(data_.element ? *data_.element : *map_),
                "aucune sortie (Exit)");
    }

    // Reads the element's text again to put its findings where their bytes are in the file;
    // when that cannot be done, they stay at the text's start.
    void place(PendingPlaces& text, FilePlaces& places) {
        if (text.offsets.empty())
            return;
        const TiXmlNode* child = text.element->FirstChild();
        const TiXmlText* node = child ? child->ToText() : nullptr;
        if (node == nullptr)
            return;
        const FilePlace start = placeOfNode(*node);
        for (const auto& pending : text.offsets) {
            findings[pending.second].line = start.line;
            findings[pending.second].column = start.column;
        }
        std::stable_sort(text.offsets.begin(), text.offsets.end());
        std::vector<size_t> offsets;
        offsets.reserve(text.offsets.size());
        for (const auto& pending : text.offsets)
            offsets.push_back(pending.first);
        if (!sourceOffsetsOfText(source_, sourceLength_, places.offsetOf(start), *node, offsets))
            return;
        for (size_t i = 0; i < offsets.size(); ++i) {
            const FilePlace where = places.placeOf(offsets[i]);
            findings[text.offsets[i].second].line = where.line;
            findings[text.offsets[i].second].column = where.column;
        }
    }
};

template <typename Load> MapFileReport check(Load load) {
    try {
        Checker checker;
        Map map;
        try {
            load(map, checker);
        } catch (const MapLoadError& error) {
            return refused(error.failure, error.cause, error.line, error.column);
        }
        return {true, std::move(checker.findings)};
    } catch (const std::bad_alloc&) {
        return refused(LoadFailure::kOutOfMemory, outOfMemoryCause(), 1, 1);
    }
}

} // namespace

MapFileReport checkMapFile(const std::string& path) {
    return check([&](Map& map, Checker& checker) { map.load(path, &checker); });
}

MapFileReport checkMapBytes(std::string bytes, const std::string& name) {
    return check(
        [&](Map& map, Checker& checker) { map.loadBytes(std::move(bytes), name, &checker); });
}
