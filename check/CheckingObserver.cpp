/*
 * Follows the reading of a map file and turns what it is told into findings, each with a rule, a
 * place and a French message. The callbacks rely on what earlier ones stored, so they must come in
 * order: document, <Map>, <Data> and its rows, <Gateways>, goal, and mapRead last. Findings raised
 * here go through found, which ranks them. A first reading counts and keeps them; a second one,
 * built on the plan from streamPlan, hands out those of the <Data> text.
 */
#include "CheckingObserver.h"
#include "CellCodes.h"
#include "FindingTexts.h"
#include "Map.h"
#include "MapFileErrors.h"
#include "TextHelpers.h"
#include "XmlPlaces.h"

#include <cstring>
#include <tinyxml.h>
#include <utility>

// For a first reading. heldInData limits how many findings of the <Data> text may be kept; those
// past it are only counted.
CheckingObserver::CheckingObserver(size_t kept, size_t heldInData)
    : kept_(kept), heldInData_(heldInData) {}

// For a second reading. While stream_ is set, found returns before it consults kept_ or
// heldInData_, so the values given to them here limit nothing.
CheckingObserver::CheckingObserver(StreamPlan plan, FindingOutput& output)
    : kept_(0), heldInData_(kKeepAllFindings) {
    stream_.emplace(std::move(plan), output);
}

CheckingObserver::~CheckingObserver() = default;

// To be called after the first reading, when both ends of the <Data> range are set. With
// dataStart_ 3 and dataEnd_ 10, findings 0 to 2 and from 10 on are moved into the plan, while 3 to
// 9 are left for the second reading to find again.
StreamPlan CheckingObserver::streamPlan(size_t limit) {
    StreamPlan plan;
    for (RankedFinding& kept : kept_.takeRanked())
        if (kept.rank.sequence < dataStart_ || kept.rank.sequence >= dataEnd_)
            plan.held.push_back(std::move(kept));
    plan.limit = limit;
    return plan;
}

void CheckingObserver::documentRead(const TiXmlDocument& document, const ParsedText& text) {
    // Only the address is kept, so the document has to outlive the callbacks that follow.
    document_ = &document;
    source_ = text.text;
    sourceLength_ = text.length;
    places_ = FilePlaces(text.text, text.length);
    parsed_ = text.parsed;
    endsAtNul_ = text.endsAtNul;
    dataTextEnd_ = text.dataTextEnd;
}

void CheckingObserver::mapElementRead(const TiXmlElement& map, uint16_t width, uint16_t height) {
    map_ = &map;
    width_ = width;
    height_ = height;
    if (map.Attribute("Name") == nullptr)
        add(rules::kNoName, placeOfNode(map), "attribut Name absent de <Map> (nom vide)");
    judgeTopLevel();
}

void CheckingObserver::numberRead(const NumberReading& number) {
    judgeNumber(number.element, number.attribute, number.text, number.stored);
}

void CheckingObserver::dataRead(const TiXmlElement* data) {
    data_ = textOf(data);
    if (data == nullptr)
        add(rules::kNoData, placeOfNode(*map_), "élément <Data> absent : aucune case n'est donnée");
    judgeOthersNamed(*map_, "Data", data, *this);
    if (data != nullptr)
        judgeTextEnd(*data, *this);
    // Comes after the findings on the <Data> element itself, which thus stay outside the range and
    // are kept by the first reading. dataStart_ is the number that the next finding will take.
    parsingData_ = true;
    dataStart_ = sequence_;
}

void CheckingObserver::rowRead(const RowReading& row) {
    // Counts the rows beyond the height too, as judgeRowCount needs the total.
    rows_ = row.row + 1;
    if (row.row >= height_) {
        // Rows are numbered from 0 here: in a map 3 high, row 3 is the first too many. Its place
        // is noted for judgeRowCount, and later ones only raise the count.
        if (row.row == height_)
            firstExtraRow_ = {row.start - 1, places_.placeOf(row.start - 1)}; // its opening quote
        return;
    }
    // 7 cells for a width of 10 are told at the end of the row, as cell 8, the first one missing.
    // The message is a lambda, so found can drop a finding without building its text.
    if (row.cells < width_)
        addInData(
            row.end, rules::kShortRow,
            [&] {
                return cellPrefix(row.row + 1, row.cells + 1) + "rangée trop courte, " +
                       countOf(row.cells, "case", "cases") + " sur " + std::to_string(width_) +
                       " (les autres sont vides)";
            },
            row.row + 1, row.cells + 1);
    else if (row.cells > width_)
        addInData(
            row.firstExtraCell, rules::kExtraCells,
            [&] {
                return cellPrefix(row.row + 1, width_ + 1) +
                       countOf(row.cells - width_, "case en trop", "cases en trop") +
                       " (la carte a " + countOf(width_, "colonne", "colonnes") + ")";
            },
            row.row + 1, width_ + 1);
}

void CheckingObserver::unknownCode(const CellReading& cell) {
    addInData(
        cell.offset, rules::kUnknownCode,
        [&] {
            return cellPrefix(cell.row + 1, cell.column + 1) + "code de case inconnu " +
                   quoted(cell.code, cell.length);
        },
        cell.row + 1, cell.column + 1);
}

void CheckingObserver::gatewayRead(const GatewayReading& gateway) {
    // Closes the range before anything about <Gateways> is judged, so those findings go with the
    // ones that the first reading keeps.
    parsingData_ = false;
    dataEnd_ = sequence_;
    if (data_.text != nullptr)
        dataTextEndPlace_ = {dataTextEnd_, places_.placeOf(dataTextEnd_)};
    gateway_ = textOf(gateway.element);
    judgeOthersNamed(*map_, "Gateways", gateway.element, *this);
    if (gateway.element == nullptr) {
        add(rules::kNoGateway, placeOfNode(*map_), "élément <Gateways> absent : passage en (0, 0)");
        return;
    }
    judgeTextEnd(*gateway.element, *this);
    if (!gateway.quoted) {
        add(rules::kNoGateway, placeOfNode(*gateway.element),
            "passage absent de <Gateways> : lu en (0, 0)");
        return;
    }
    // Set only for a quoted passage: mapRead would otherwise also report the (0, 0) of an absent
    // one as outside an empty map.
    gatewayGiven_ = true;
    // Its quote, its column and, when given, its row.
    std::vector<size_t> positions{gateway.xOffset - 1, gateway.xOffset};
    // at has a third place only under this condition, which is why the use of at[2] below repeats
    // it.
    if (gateway.pieces > 1)
        positions.push_back(gateway.yOffset);
    const std::vector<TextPlace> at = placesInGatewayText(positions);
    gatewayQuote_ = at[0];
    // Any count of pieces but 2 settles the test at once, so y is not examined when the passage
    // has a single piece.
    if (gateway.pieces != 2 || !isWholeNumber(gateway.x.c_str()) ||
        !isWholeNumber(gateway.y.c_str()))
        addInText(gateway_, gatewayQuote_, rules::kBadGateway,
                  "passage " + quoted(gateway.quotedPart) +
                      " : deux nombres séparés par une virgule attendus (lu en (" +
                      std::to_string(gateway.storedX) + ", " + std::to_string(gateway.storedY) +
                      "))");
    judgeGatewayNumber(gateway.x, at[1], gateway.storedX, "colonne");
    if (gateway.pieces > 1)
        judgeGatewayNumber(gateway.y, at[2], gateway.storedY, "rangée");
}

// The reader puts the avatar on the gateway's cell whatever the file holds there: a save
// after a reopen writes it, so anything else is told, at its code when there is one.
void CheckingObserver::gatewayCellRead(const GatewayCellReading& cell) {
    if (cell.given && cell.value == kAvatarCell)
        return;
    // The code is quoted last, once the cell is known to be given and not empty. A negative value
    // marks a code that is not in the table.
    const auto message = [&] {
        std::string text = cellPrefix(cell.row + 1, cell.column + 1) + "la case d'entrée ";
        if (!cell.given)
            return text + "manque au fichier, et l'éditeur y met le mineur";
        if (cell.length == 0)
            return text + "est vide, et l'éditeur y met le mineur";
        return text + "contient " + (cell.value < 0 ? "le code inconnu " : "") +
               quoted(cell.code, cell.length) + ", que l'éditeur remplace par le mineur";
    };
    // Without a position in the text, the finding falls back on the <Data> element, or on <Map>
    // when there is none.
    if (cell.inText)
        addInData(cell.offset, rules::kGatewayReplaced, message, cell.row + 1, cell.column + 1);
    else
        add(rules::kGatewayReplaced, placeOfNode(data_.element ? *data_.element : *map_), message(),
            cell.row + 1, cell.column + 1);
}

void CheckingObserver::goalRead(const GoalReading& goal) {
    judgeOthersNamed(*map_, "Infos", goal.infos, *this, "GameDifficulty");
    if (goal.infos != nullptr)
        judgeOthersNamed(*goal.infos, "Goals", goal.goals, *this);
    if (goal.goals != nullptr)
        judgeOthersNamed(*goal.goals, "Goal", goal.goal, *this);
    // Asks from the outermost element inwards, so a single finding names the first level that is
    // missing.
    if (goal.infos == nullptr) {
        add(rules::kNoGoal, placeOfNode(*map_), "élément <Infos> absent (objectif de diamants 0)");
    } else if (goal.goals == nullptr) {
        add(rules::kNoGoal, placeOfNode(*goal.infos),
            "élément <Goals> absent de <Infos> (objectif de diamants 0)");
    } else if (goal.goal == nullptr) {
        add(rules::kNoGoal, placeOfNode(*goal.goals),
            "élément <Goal> absent de <Goals> (objectif de diamants 0)");
    } else {
        judgeNumber(*goal.goal, "Gather", goal.gather, goal.stored);
        // Kept for addRemarks. It stays unset when an element is missing, but the goal is then 0
        // and no count of diamonds is below 0.
        goalPlace_ = placeOfAttribute(*goal.goal, "Gather");
    }
}

void CheckingObserver::mapRead(const Map& map) {
    // Without <Data>, kNoData has already said that all the cells are empty, and counting missing
    // rows would repeat it.
    if (data_.element != nullptr)
        judgeRowCount();
    if (gatewayGiven_ && !map.gatewayInside())
        addInText(gateway_, gatewayQuote_, rules::kGatewayOutside,
                  "passage (" + std::to_string(map.gatewayX) + ", " + std::to_string(map.gatewayY) +
                      ") hors de la carte : aucune case ne reçoit l'avatar");
    addRemarks(map);
    // In this mode found puts nothing into kept_, so there is nothing to sort.
    if (stream_) {
        stream_->finish();
        return;
    }
    // As compilers list them: by place in the file, remarks last.
    kept_.sort();
}

template <typename Message>
void CheckingObserver::found(CheckRule rule, FilePlace rankedAt, size_t offset, FilePlace place,
                             Message message, size_t row, size_t cell) {
    // A finding in a text is ranked by the start of that text, then by its offset in it. The
    // number is taken even by a finding that is dropped below; both readings of the same file thus
    // number alike, which the range in streamPlan depends on.
    const Rank rank{rule.severity == MapFileFinding::kNote, rankedAt.line, rankedAt.column, offset,
                    sequence_++};
    const auto finding = [&] {
        return MapFileFinding{rule.severity, rule.name,  place.line, place.column,
                              long(row),     long(cell), message()};
    };
    // Returns ahead of counts.add, so a second reading does not count the same findings again.
    if (stream_) {
        // The others were kept by the first reading.
        if (parsingData_)
            stream_->handOut(rank, finding);
        return;
    }
    counts.add(rule.severity);
    // Past the findings held, those of the Data text are only counted: a second reading
    // hands them out.
    if (parsingData_ && ++dataFindings_ > heldInData_)
        return;
    // Asked before finding() runs, so a rank that is not wanted costs no message.
    if (!kept_.wants(rank))
        return;
    kept_.keep(rank, finding());
}

void CheckingObserver::add(CheckRule rule, FilePlace place, std::string message) {
    // Findings number rows and cells from 1, so 0 means that this one concerns neither.
    add(rule, place, std::move(message), 0, 0);
}

void CheckingObserver::add(CheckRule rule, FilePlace place, std::string message, size_t row,
                           size_t cell) {
    // The message is moved out, so found may run this lambda only once: a second run would return
    // whatever the move left.
    found(
        rule, place, 0, place, [&] { return std::move(message); }, row, cell);
}

template <typename Message>
void CheckingObserver::addInData(size_t offset, CheckRule rule, Message message, size_t row,
                                 size_t cell) {
    // These offsets go to placeOf as they are, unlike the positions in the gateway text, which
    // placesInGatewayText converts first.
    found(rule, data_.start, offset, places_.placeOf(offset), message, row, cell);
}

void CheckingObserver::addInText(const ReadText& text, const TextPlace& at, CheckRule rule,
                                 std::string message, size_t row, size_t cell) {
    found(
        rule, text.start, at.offset, at.place, [&] { return std::move(message); }, row, cell);
}

CheckingObserver::ReadText CheckingObserver::textOf(const TiXmlElement* element) {
    if (element == nullptr)
        return {};
    // Only the first child is looked at. When it is a comment or an element, ToText gives null and
    // the text counts as absent, even if text follows; the start is then that of the element.
    const TiXmlNode* child = element->FirstChild();
    const TiXmlText* text = child ? child->ToText() : nullptr;
    return {element, text, text ? placeOfNode(*text) : placeOfNode(*element)};
}

void CheckingObserver::judgeTopLevel() {
    judgeElementsBesideMap(*document_, *map_, *this);
    if (endsAtNul_)
        add(rules::kNulByte, placeOfNul(),
            "octet NUL : le lecteur arrête là le texte du fichier, la suite n'est pas lue");
    if (parsed_ < sourceLength_)
        add(rules::kOutsideMap, places_.placeOf(parsed_),
            "texte hors de <Map> : " + parseStopDescription(stoppedInDoctypeSubset(*document_)));
}

// Just after the NUL byte that ends the text, on a line of its own when the text ends with a
// line feed (an editor shows the NUL there).
FilePlace CheckingObserver::placeOfNul() {
    const FilePlace end = places_.end();
    // The length is tested first, because with an empty source the index sourceLength_ - 1 would
    // wrap round.
    if (sourceLength_ == 0 || source_[sourceLength_ - 1] != '\n')
        return end;
    return {end.line + 1, 1};
}

void CheckingObserver::judgeRowCount() {
    // With a height of 5 and 3 rows read, the finding is told at row 4 and counts 2 rows missing.
    // Equal numbers raise nothing.
    if (rows_ < height_) {
        const auto message = [&] {
            return rowPrefix(rows_ + 1) +
                   countOf(height_ - rows_, "rangée absente", "rangées absentes") +
                   " (la carte a " + countOf(height_, "rangée", "rangées") +
                   ", les cases absentes sont vides)";
        };
        // Where the reader stopped: a "&#0;" ends the text it reads.
        if (data_.text != nullptr)
            addInText(data_, dataTextEndPlace_, rules::kMissingRows, message(), rows_ + 1);
        else
            add(rules::kMissingRows, placeOfNode(*data_.element), message(), rows_ + 1, 0);
    } else if (rows_ > height_) {
        // To have more rows than the height, rowRead must have met the row numbered height_, so
        // firstExtraRow_ is set. 7 rows for a height of 5 are told at row 6, with 2 too many.
        addInText(data_, firstExtraRow_, rules::kExtraRows,
                  rowPrefix(height_ + 1) +
                      countOf(rows_ - height_, "rangée en trop", "rangées en trop") +
                      " (la carte a " + countOf(height_, "rangée", "rangées") + ")");
    }
}

// A number the reader took from an attribute: missing, not whole, or changed by the reading.
void CheckingObserver::judgeNumber(const TiXmlElement& element, const char* attribute,
                                   const char* text, int64_t stored) {
    const std::string what = std::string("attribut ") + attribute;
    const std::string of = " " + tagOf(element);
    if (text == nullptr) {
        add(rules::kMissingNumber, placeOfNode(element),
            what + " absent de" + of + " (lu comme 0)");
        return;
    }
    const FilePlace place = placeOfAttribute(element, attribute);
    const std::string written = numberAsWritten(text);
    // Does not return: the value that could be read is still tested below, and may raise a second
    // finding.
    if (!isWholeNumber(text))
        add(rules::kNotWholeNumber, place,
            what + " de" + of + " : " + quoted(text, std::strlen(text)) +
                " n'est pas un nombre entier (lu comme " + (written.empty() ? "0" : written) + ")");
    const int64_t value = atoiSaturating(text);
    // Kept apart from the comparison with stored, which would report a ReadOnly of 2 stored as 1
    // as a number cut to 16 bits.
    if (std::strcmp(attribute, "ReadOnly") == 0) {
        if (value != 0 && value != 1)
            add(rules::kReadOnlyValue, place,
                what + " de" + of + " : " + written + " lu comme " + std::to_string(stored) +
                    " (0 ou 1 attendu)");
    } else if (value != stored) {
        add(rules::kCutNumber, place,
            what + " de" + of + " : " + written + " lu comme " + std::to_string(stored) +
                " (nombre coupé à 16 bits)");
    }
}

void CheckingObserver::judgeGatewayNumber(const std::string& text, const TextPlace& at,
                                          int16_t stored, const char* which) {
    // The comparison needs a type wider than the stored one: 70000 against 4464 (70000 - 65536)
    // shows the cut, which int16_t on both sides would hide.
    const int64_t value = atoiSaturating(text.c_str());
    if (value != stored)
        addInText(gateway_, at, rules::kCutNumber,
                  std::string("passage : ") + which + " " + numberAsWritten(text.c_str()) +
                      " lue comme " + std::to_string(stored) + " (nombre coupé à 16 bits)");
}

void CheckingObserver::addRemarks(const Map& map) {
    // The count only matters below the goal: the walk stops once it is reached and an exit
    // is found.
    size_t diamonds = 0;
    bool exit = false;
    for (const Map::Column& column : map.cells) {
        for (int32_t cell : column) {
            diamonds += isDiamondCell(cell);
            exit = exit || cell == kExitCell;
        }
        // Tested after each whole column, so the count may pass the goal. If it ends below the
        // goal, the loop did not stop early, and the number in the message covers the whole map.
        if (exit && diamonds >= map.diamondGoal)
            break;
    }
    if (diamonds < map.diamondGoal)
        add(rules::kFewDiamonds, goalPlace_,
            countOf(diamonds, "diamant", "diamants") + " pour un objectif de " +
                std::to_string(map.diamondGoal));
    if (!exit)
        add(rules::kNoExit, placeOfNode(data_.element ? *data_.element : *map_),
            "aucune sortie (Exit)");
}

std::vector<CheckingObserver::TextPlace>
CheckingObserver::placesInGatewayText(const std::vector<size_t>& positions) {
    std::vector<TextPlace> places;
    // A copy, as the call below turns these into offsets in the file while positions must keep
    // those in the text. The two can differ: &quot; is one character of the text and six of the
    // file.
    std::vector<size_t> offsets = positions;
    const bool inStep =
        gateway_.text != nullptr &&
        sourceOffsetsOfText(source_, sourceLength_, places_.offsetOf(gateway_.start),
                            *gateway_.text, offsets);
    // Each result pairs the position in the text, used for ranking, with the place to show. If
    // text and file cannot be matched, all the places fall back on the start of the text.
    for (size_t i = 0; i < positions.size(); ++i)
        places.push_back({positions[i], inStep ? places_.placeOf(offsets[i]) : gateway_.start});
    return places;
}
