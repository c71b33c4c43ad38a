#include "MapFileCheck.h"

#include "CellCodes.h"
#include "FilePlaces.h"
#include "InterruptedSave.h"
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
constexpr Rule kGatewayReplaced{"passage-remplace", MapFileFinding::kWarning};
// What the reader passes over: the file says more than the editor reads.
constexpr Rule kDuplicateElement{"element-en-double", MapFileFinding::kWarning};
constexpr Rule kHiddenElement{"element-masque", MapFileFinding::kWarning};
constexpr Rule kOutsideMap{"hors-de-map", MapFileFinding::kWarning};
constexpr Rule kCutText{"texte-coupe", MapFileFinding::kWarning};
constexpr Rule kNulByte{"octet-nul", MapFileFinding::kWarning};
// Remarks on the level.
constexpr Rule kFewDiamonds{"diamants-insuffisants", MapFileFinding::kNote};
constexpr Rule kNoExit{"sortie-absente", MapFileFinding::kNote};

// The last save of the file did not end: its backup is there, or the file is incomplete.
constexpr char kInterruptedSaveRule[] = "sauvegarde-interrompue";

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
    case LoadFailure::kInterrupted:
        return kInterruptedSaveRule;
    case LoadFailure::kSystemError:
        break;
    }
    return "erreur-systeme";
}

MapFileReport refused(LoadFailure failure, std::string cause, long line, long column, size_t kept) {
    MapFileReport report;
    report.counts.add(MapFileFinding::kError);
    if (kept > 0)
        report.findings.push_back({MapFileFinding::kError, loadFailureRule(failure),
                                   line > 0 ? line : 1, column > 0 ? column : 1, 0, 0,
                                   std::move(cause)});
    return report;
}

// The bytes of a text from the file that a message shows; the rest is cut ("...").
constexpr size_t kLongestQuote = 24;

// A text from the file, for a message: bytes outside printable ASCII are written \xNN, so
// that a file cannot send control sequences to a terminal, and long texts are cut.
std::string printable(const char* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length && i < kLongestQuote; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out += static_cast<char>(c);
        else
            appendEscapedByte(out, c);
    }
    return out;
}

std::string quoted(const char* text, size_t length) {
    return "\"" + printable(text, length) + (length > kLongestQuote ? "\"..." : "\"");
}

std::string quoted(const std::string& text) {
    return quoted(text.data(), text.size());
}

// "<Name>", the element's name as a message shows it.
std::string tagOf(const TiXmlNode& element) {
    const std::string& name = element.ValueStr();
    return "<" + printable(name.data(), name.size()) + (name.size() > kLongestQuote ? "...>" : ">");
}

std::string cellPrefix(size_t row, size_t column) {
    return "rangée " + std::to_string(row) + ", colonne " + std::to_string(column) + " : ";
}

std::string rowPrefix(size_t row) {
    return "rangée " + std::to_string(row) + " : ";
}

// The element texts whose findings are placed at the end, by reading the text again.
enum class TextOf : unsigned char { kNone, kData, kGateway };

// Where a finding comes in the report, known as soon as it is found: remarks last, then by
// place in the file, then in the order found. A finding inside an element's text (a cell, a
// gateway's number) is placed in the file only at the end; until then it stands at the
// text's start and its offset in the text orders it. That is the file's order: a text's
// characters come from its bytes in order, and no other finding is placed inside a text.
struct Rank {
    bool note;
    long line, column;
    size_t offset;   // in the element's text; 0 for the others
    size_t sequence; // the order found

    bool operator<(const Rank& other) const {
        return std::tie(note, line, column, offset, sequence) <
               std::tie(other.note, other.line, other.column, other.offset, other.sequence);
    }
};

// The findings that come first in the report, `limit` at most, and what orders them besides
// their severity and place: once that many are kept, a heap whose top is the last of them,
// replaced by any finding that comes before it.
class KeptFindings {
    struct Order {
        size_t offset;
        size_t sequence;
        uint32_t slot; // in findings_: fewer findings than bytes in a file
        TextOf text;
    };
    // The report's order of two kept findings.
    struct Before {
        const KeptFindings* kept;
        bool operator()(const Order& a, const Order& b) const {
            return kept->rankOf(a) < kept->rankOf(b);
        }
    };

    size_t limit_;
    std::vector<Order> orders_;
    std::vector<MapFileFinding> findings_;

    Rank rankOf(const Order& order) const {
        const MapFileFinding& finding = findings_[order.slot];
        return {finding.severity == MapFileFinding::kNote, finding.line, finding.column,
                order.offset, order.sequence};
    }
    Before before() const { return {this}; }

public:
    explicit KeptFindings(size_t limit) : limit_(limit) {}

    bool wants(const Rank& rank) const {
        if (orders_.size() < limit_)
            return true;
        return limit_ > 0 && rank < rankOf(orders_.front());
    }
    // Only for a finding that `wants` accepts.
    void keep(const Rank& rank, TextOf text, MapFileFinding finding) {
        if (orders_.size() < limit_) {
            orders_.push_back({rank.offset, rank.sequence, uint32_t(findings_.size()), text});
            findings_.push_back(std::move(finding));
            if (orders_.size() == limit_)
                std::make_heap(orders_.begin(), orders_.end(), before());
            return;
        }
        std::pop_heap(orders_.begin(), orders_.end(), before());
        Order& last = orders_.back();
        findings_[last.slot] = std::move(finding);
        last = {rank.offset, rank.sequence, last.slot, text};
        std::push_heap(orders_.begin(), orders_.end(), before());
    }

    // Puts the findings in the report's order (they mostly come in it already), moving them
    // in place: a file may have millions when all are kept.
    void sort() {
        if (!std::is_sorted(orders_.begin(), orders_.end(), before()))
            std::sort(orders_.begin(), orders_.end(), before());
        for (size_t start = 0; start < orders_.size(); ++start) {
            if (orders_[start].slot == start)
                continue;
            MapFileFinding held = std::move(findings_[start]);
            size_t at = start;
            while (orders_[at].slot != start) {
                const size_t from = orders_[at].slot;
                findings_[at] = std::move(findings_[from]);
                orders_[at].slot = uint32_t(at);
                at = from;
            }
            findings_[at] = std::move(held);
            orders_[at].slot = uint32_t(at);
        }
    }

    // Once sorted: the findings in a text, and their offsets in it, in the report's order.
    void inText(TextOf text, std::vector<MapFileFinding*>& findings, std::vector<size_t>& offsets) {
        for (const Order& order : orders_) {
            if (order.text != text)
                continue;
            findings.push_back(&findings_[order.slot]);
            offsets.push_back(order.offset);
        }
    }

    std::vector<MapFileFinding> take() { return std::move(findings_); }
};

// An element whose text the reader reads, that text (null when its first child is not one)
// and where it starts in the file.
struct ReadText {
    const TiXmlElement* element = nullptr;
    const TiXmlText* text = nullptr;
    FilePlace start;
};

// What the reader tells, judged as it comes; every finding is counted, the first ones kept.
// Findings in a text are placed in the file at the end, while the text the reader parsed
// still lives.
class Checker : public MapFileObserver {
public:
    explicit Checker(size_t kept) : kept_(kept) {}

    FindingCounts counts;

    // Once the map is read: the findings kept, in the report's order.
    std::vector<MapFileFinding> keptFindings() { return kept_.take(); }

    void documentRead(const TiXmlDocument& document, const ParsedText& text) override {
        document_ = &document;
        source_ = text.text;
        sourceLength_ = text.length;
        places_ = FilePlaces(text.text, text.length);
        parsed_ = text.parsed;
        endsAtNul_ = text.endsAtNul;
    }

    void mapElementRead(const TiXmlElement& map, uint16_t width, uint16_t height) override {
        map_ = &map;
        width_ = width;
        height_ = height;
        if (map.Attribute("Name") == nullptr)
            add(kNoName, placeOfNode(map), "attribut Name absent de <Map> (nom vide)");
        judgeTopLevel();
    }

    void numberRead(const NumberReading& number) override {
        judgeNumber(number.element, number.attribute, number.text, number.stored);
    }

    void dataRead(const TiXmlElement* data) override {
        data_ = textOf(data);
        if (data == nullptr)
            add(kNoData, placeOfNode(*map_), "élément <Data> absent : aucune case n'est donnée");
        judgeOthers(*map_, "Data", data);
        if (data != nullptr)
            judgeTextEnd(*data);
    }

    void rowRead(const RowReading& row) override {
        rows_ = row.row + 1;
        if (row.row >= height_) {
            if (row.row == height_)
                firstExtraRow_ = row.start - 1; // its opening quote
            return;
        }
        if (row.cells < width_)
            addAt(
                TextOf::kData, row.end, kShortRow,
                [&] {
                    return cellPrefix(row.row + 1, row.cells + 1) + "rangée trop courte, " +
                           countOf(row.cells, "case", "cases") + " sur " + std::to_string(width_) +
                           " (les autres sont vides)";
                },
                row.row + 1, row.cells + 1);
        else if (row.cells > width_)
            addAt(
                TextOf::kData, row.firstExtraCell, kExtraCells,
                [&] {
                    return cellPrefix(row.row + 1, width_ + 1) +
                           countOf(row.cells - width_, "case en trop", "cases en trop") +
                           " (la carte a " + countOf(width_, "colonne", "colonnes") + ")";
                },
                row.row + 1, width_ + 1);
    }

    void unknownCode(const CellReading& cell) override {
        addAt(
            TextOf::kData, cell.offset, kUnknownCode,
            [&] {
                return cellPrefix(cell.row + 1, cell.column + 1) + "code de case inconnu " +
                       quoted(cell.code, cell.length);
            },
            cell.row + 1, cell.column + 1);
    }

    void gatewayRead(const GatewayReading& gateway) override {
        gateway_ = textOf(gateway.element);
        judgeOthers(*map_, "Gateways", gateway.element);
        if (gateway.element == nullptr) {
            add(kNoGateway, placeOfNode(*map_), "élément <Gateways> absent : passage en (0, 0)");
            return;
        }
        judgeTextEnd(*gateway.element);
        if (!gateway.quoted) {
            add(kNoGateway, placeOfNode(*gateway.element),
                "passage absent de <Gateways> : lu en (0, 0)");
            return;
        }
        gatewayQuote_ = gateway.xOffset - 1;
        gatewayGiven_ = true;
        if (gateway.pieces != 2 || !isWholeNumber(gateway.x.c_str()) ||
            !isWholeNumber(gateway.y.c_str()))
            addAt(TextOf::kGateway, gatewayQuote_, kBadGateway, [&] {
                return "passage " + quoted(gateway.quotedPart) +
                       " : deux nombres séparés par une virgule attendus (lu en (" +
                       std::to_string(gateway.storedX) + ", " + std::to_string(gateway.storedY) +
                       "))";
            });
        judgeGatewayNumber(gateway.x, gateway.xOffset, gateway.storedX, "colonne");
        if (gateway.pieces > 1)
            judgeGatewayNumber(gateway.y, gateway.yOffset, gateway.storedY, "rangée");
    }

    // The reader puts the avatar on the gateway's cell whatever the file holds there: a save
    // after a reopen writes it, so anything else is told, at its code when there is one.
    void gatewayCellRead(const GatewayCellReading& cell) override {
        if (cell.given && cell.value == kAvatarCell)
            return;
        const auto message = [&] {
            std::string text = cellPrefix(cell.row + 1, cell.column + 1) + "la case d'entrée ";
            if (!cell.given)
                return text + "manque au fichier, et l'éditeur y met le mineur";
            if (cell.length == 0)
                return text + "est vide, et l'éditeur y met le mineur";
            return text + "contient " + (cell.value < 0 ? "le code inconnu " : "") +
                   quoted(cell.code, cell.length) + ", que l'éditeur remplace par le mineur";
        };
        if (cell.inText)
            addAt(TextOf::kData, cell.offset, kGatewayReplaced, message, cell.row + 1,
                  cell.column + 1);
        else
            add(kGatewayReplaced, placeOfNode(data_.element ? *data_.element : *map_), message(),
                cell.row + 1, cell.column + 1);
    }

    void goalRead(const GoalReading& goal) override {
        judgeOthers(*map_, "Infos", goal.infos, "GameDifficulty");
        if (goal.infos != nullptr)
            judgeOthers(*goal.infos, "Goals", goal.goals);
        if (goal.goals != nullptr)
            judgeOthers(*goal.goals, "Goal", goal.goal);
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
            addAt(TextOf::kGateway, gatewayQuote_, kGatewayOutside, [&] {
                return "passage (" + std::to_string(map.gatewayX) + ", " +
                       std::to_string(map.gatewayY) +
                       ") hors de la carte : aucune case ne reçoit l'avatar";
            });
        addRemarks(map);
        // As compilers list them: by place in the file, remarks last.
        kept_.sort();
        place(TextOf::kData, data_);
        place(TextOf::kGateway, gateway_);
    }

private:
    KeptFindings kept_;
    size_t sequence_ = 0;
    const TiXmlDocument* document_ = nullptr;
    const char* source_ = "";
    size_t sourceLength_ = 0;
    // Places in the source, for every finding placed from an offset: one cursor, so that
    // places asked in the file's order cost one pass.
    FilePlaces places_{"", 0};
    size_t parsed_ = 0;
    bool endsAtNul_ = false;
    const TiXmlElement* map_ = nullptr;
    size_t width_ = 0, height_ = 0;
    ReadText data_, gateway_;
    size_t rows_ = 0;
    size_t firstExtraRow_ = 0;
    bool gatewayGiven_ = false;
    size_t gatewayQuote_ = 0;
    FilePlace goalPlace_;

    // Counts the finding, and keeps it when it comes among the first: only then is its
    // message made, which a file of millions of findings would spend most of its time on.
    template <typename Message>
    void found(Rule rule, FilePlace place, TextOf text, size_t offset, Message message, size_t row,
               size_t cell) {
        counts.add(rule.severity);
        const Rank rank{rule.severity == MapFileFinding::kNote, place.line, place.column, offset,
                        sequence_++};
        if (!kept_.wants(rank))
            return;
        kept_.keep(
            rank, text,
            {rule.severity, rule.name, place.line, place.column, long(row), long(cell), message()});
    }

    void add(Rule rule, FilePlace place, std::string message, size_t row = 0, size_t cell = 0) {
        found(
            rule, place, TextOf::kNone, 0, [&] { return std::move(message); }, row, cell);
    }
    // A finding placed at `offset` in the text of `text`'s element.
    template <typename Message>
    void addAt(TextOf text, size_t offset, Rule rule, Message message, size_t row = 0,
               size_t cell = 0) {
        const ReadText& read = text == TextOf::kData ? data_ : gateway_;
        found(rule, read.start, text, offset, message, row, cell);
    }

    // The element's text as the findings in it are first placed: at its start.
    static ReadText textOf(const TiXmlElement* element) {
        if (element == nullptr)
            return {};
        const TiXmlNode* child = element->FirstChild();
        const TiXmlText* text = child ? child->ToText() : nullptr;
        return {element, text, text ? placeOfNode(*text) : placeOfNode(*element)};
    }

    // What the document holds beside the Map the reader reads: other elements, and text where
    // TinyXML stopped reading.
    void judgeTopLevel() {
        for (const TiXmlElement* element = document_->FirstChildElement(); element != nullptr;
             element = element->NextSiblingElement()) {
            if (element == map_)
                continue;
            if (element->ValueStr() == "Map")
                add(kDuplicateElement, placeOfNode(*element),
                    "élément <Map> en double : seul le premier est lu");
            else
                add(kOutsideMap, placeOfNode(*element),
                    "élément " + tagOf(*element) + " hors de <Map> : ignoré");
        }
        if (endsAtNul_)
            add(kNulByte, placeOfNul(),
                "octet NUL : le lecteur arrête là le texte du fichier, la suite n'est pas lue");
        if (parsed_ < sourceLength_)
            add(kOutsideMap, places_.placeOf(parsed_),
                "texte hors de <Map> : " +
                    parseStopDescription(stoppedInDoctypeSubset(*document_)));
    }

    // Where the NUL byte that ends the text stands: just after it, on a line of its own when
    // the text ends with a line feed (an editor shows the NUL there).
    FilePlace placeOfNul() {
        const FilePlace end = places_.end();
        if (sourceLength_ == 0 || source_[sourceLength_ - 1] != '\n')
            return end;
        return {end.line + 1, 1};
    }

    // The elements named `name` in `parent` that the reader passes over: it reads `read`, the
    // first node of that name (null when that node is not an element, which hides them all).
    // Where `kind` is given, elements that differ in that attribute are not copies: the format
    // has one <Infos> for each GameDifficulty, and the reader reads the first.
    void judgeOthers(const TiXmlElement& parent, const char* name, const TiXmlElement* read,
                     const char* kind = nullptr) {
        const TiXmlElement* first = parent.FirstChildElement(name);
        if (first == nullptr)
            return;
        if (read == nullptr) {
            add(kHiddenElement, placeOfNode(*first),
                "élément " + tagOf(*first) + " ignoré : le lecteur prend le premier nœud nommé " +
                    printable(name, std::strlen(name)) + " dans " + tagOf(parent) +
                    ", qui n'est pas un élément");
            return;
        }
        const auto kindOf = [kind](const TiXmlElement& element) {
            const char* value = element.Attribute(kind);
            return std::string(value ? value : "");
        };
        std::vector<std::string> kinds;
        if (kind != nullptr)
            kinds.push_back(kindOf(*first));
        for (const TiXmlElement* element = first->NextSiblingElement(name); element != nullptr;
             element = element->NextSiblingElement(name)) {
            std::string ofKind;
            if (kind != nullptr) {
                const std::string value = kindOf(*element);
                if (std::find(kinds.begin(), kinds.end(), value) == kinds.end()) {
                    kinds.push_back(value);
                    continue;
                }
                ofKind = value.empty() ? std::string(" sans ") + kind
                                       : std::string(" pour ") + kind + "=" + quoted(value);
            }
            add(kDuplicateElement, placeOfNode(*element),
                "élément " + tagOf(*element) + " en double dans " + tagOf(parent) + ofKind +
                    " : seul le premier est lu");
        }
    }

    // The reader reads an element's first child as its text: a comment, a CDATA section or an
    // element there ends what it reads. Told when text or elements follow, which are lost.
    void judgeTextEnd(const TiXmlElement& element) {
        const TiXmlNode* first = element.FirstChild();
        if (first == nullptr)
            return;
        const bool textRead = first->ToText() != nullptr;
        const TiXmlNode* end = textRead ? first->NextSibling() : first;
        bool lost = false;
        for (const TiXmlNode* node = end; node != nullptr && !lost; node = node->NextSibling())
            lost = node->ToText() != nullptr || node->ToElement() != nullptr;
        if (!lost)
            return;
        add(kCutText, placeOfNode(*end),
            kindOf(*end) + (textRead ? " dans " : " au début de ") + tagOf(element) +
                (textRead ? " : seul le texte qui le précède est lu, la suite est ignorée"
                          : " : son texte n'est pas lu"));
    }

    static std::string kindOf(const TiXmlNode& node) {
        if (node.ToComment() != nullptr)
            return "commentaire";
        if (node.ToElement() != nullptr)
            return "élément " + tagOf(node);
        if (node.ToText() != nullptr)
            return node.ToText()->CDATA() ? "section CDATA" : "texte";
        if (node.ToDeclaration() != nullptr)
            return "déclaration <?xml ?>";
        return "balise " + quoted("<" + node.ValueStr() + ">");
    }

    void judgeRowCount() {
        if (rows_ < height_) {
            const auto message = [&] {
                return rowPrefix(rows_ + 1) +
                       countOf(height_ - rows_, "rangée absente", "rangées absentes") +
                       " (la carte a " + countOf(height_, "rangée", "rangées") +
                       ", les cases absentes sont vides)";
            };
            // Where the reader stopped: a "&#0;" ends the text it reads.
            if (data_.text != nullptr)
                addAt(TextOf::kData, std::strlen(data_.text->Value()), kMissingRows, message,
                      rows_ + 1);
            else
                add(kMissingRows, placeOfNode(*data_.element), message(), rows_ + 1);
        } else if (rows_ > height_) {
            addAt(TextOf::kData, firstExtraRow_, kExtraRows, [&] {
                return rowPrefix(height_ + 1) +
                       countOf(rows_ - height_, "rangée en trop", "rangées en trop") +
                       " (la carte a " + countOf(height_, "rangée", "rangées") + ")";
            });
        }
    }

    // A number the reader took from an attribute: missing, not whole, or changed by the reading.
    void judgeNumber(const TiXmlElement& element, const char* attribute, const char* text,
                     int64_t stored) {
        const std::string what = std::string("attribut ") + attribute;
        const std::string of = " " + tagOf(element);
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
            addAt(TextOf::kGateway, offset, kCutNumber, [&] {
                return std::string("passage : ") + which + " " + numberAsWritten(text.c_str()) +
                       " lue comme " + std::to_string(stored) + " (nombre coupé à 16 bits)";
            });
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

    // Reads the element's text again to put the findings kept in it where their bytes are in
    // the file; when that cannot be done, they stay at the text's start. They keep their
    // order: the text's bytes come in the file's order.
    void place(TextOf which, const ReadText& text) {
        std::vector<MapFileFinding*> findings;
        std::vector<size_t> offsets;
        kept_.inText(which, findings, offsets);
        if (findings.empty())
            return;
        if (text.text == nullptr)
            return;
        // The kept findings are in the report's order, which within one text is the offsets'.
        if (!sourceOffsetsOfText(source_, sourceLength_, places_.offsetOf(text.start), *text.text,
                                 offsets))
            return;
        for (size_t i = 0; i < offsets.size(); ++i) {
            const FilePlace where = places_.placeOf(offsets[i]);
            findings[i]->line = where.line;
            findings[i]->column = where.column;
        }
    }
};

// A save of the file that did not end and left its backup, placed at the file's start, with
// the backup named. The reader refuses an incomplete file with the same rule: its finding
// names the backup then, rather than a second one being added. An incomplete file without a
// backup is the reader's to tell.
void reportInterruptedSave(const std::string& path, MapFileReport& report, size_t kept) {
    const InterruptedSave found = findInterruptedSave(path);
    if (found.backup.empty())
        return;
    const std::string message =
        "la dernière sauvegarde de ce fichier a été interrompue : sa copie de sécurité est "
        "gardée dans \"" +
        found.backup + "\"";
    if (!report.loaded && !report.findings.empty() &&
        report.findings.front().rule == kInterruptedSaveRule) {
        report.findings.front().message = message;
        return;
    }
    if (!report.loaded && report.findings.empty() && found.incomplete)
        return; // the reader's finding is counted, and none is kept
    report.counts.add(MapFileFinding::kError);
    if (kept == 0)
        return;
    report.findings.insert(report.findings.begin(),
                           {MapFileFinding::kError, kInterruptedSaveRule, 1, 1, 0, 0, message});
    if (report.findings.size() > kept)
        report.findings.pop_back();
}

template <typename Load> MapFileReport check(Load load, size_t kept) {
    try {
        Checker checker(kept);
        Map map;
        try {
            load(map, checker);
        } catch (const MapLoadError& error) {
            return refused(error.failure, error.cause, error.line, error.column, kept);
        }
        return {true, checker.keptFindings(), checker.counts};
    } catch (const std::bad_alloc&) {
        return refused(LoadFailure::kOutOfMemory, outOfMemoryCause(), 1, 1, kept);
    }
}

} // namespace

void FindingCounts::add(MapFileFinding::Severity severity) {
    switch (severity) {
    case MapFileFinding::kError:
        ++errors;
        break;
    case MapFileFinding::kWarning:
        ++warnings;
        break;
    case MapFileFinding::kNote:
        ++notes;
        break;
    }
}

void FindingCounts::add(const FindingCounts& other) {
    errors += other.errors;
    warnings += other.warnings;
    notes += other.notes;
}

MapFileReport checkMapFile(const std::string& path, size_t kept) {
    MapFileReport report =
        check([&](Map& map, Checker& checker) { map.load(path, &checker); }, kept);
    reportInterruptedSave(path, report, kept);
    return report;
}

MapFileReport checkMapBytes(std::string bytes, const std::string& name, size_t kept) {
    return check(
        [&](Map& map, Checker& checker) { map.loadBytes(std::move(bytes), name, &checker); }, kept);
}
