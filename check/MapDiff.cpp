#include "MapDiff.h"
#include "CellNames.h"
#include "FilePlaces.h"
#include "FindingTexts.h"
#include "KeptCodes.h"
#include "MapFileErrors.h"
#include "MapLoadError.h"
#include "TextHelpers.h"
#include "XmlPlaces.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <tinyxml.h>
#include <tuple>
#include <utility>

namespace {

// Changes placed in one reading of the Data text: each reading costs a pass over the text,
// and the changes waiting for it hold a few words each.
constexpr size_t kPlacedAtOnce = size_t(1) << 18;

bool before(FilePlace a, FilePlace b) {
    return std::tie(a.line, a.column) < std::tie(b.line, b.column);
}

std::string sizeText(const Map& map) {
    return std::to_string(map.width) + " × " + std::to_string(map.height);
}

std::string yesNo(uint8_t flag) {
    return flag != 0 ? "oui" : "non";
}

std::string gatewayText(const Map& map) {
    return "(" + std::to_string(map.gatewayX) + ", " + std::to_string(map.gatewayY) + ")";
}

void load(MapSource& source, Map& map, MapFileObserver& observer) {
    if (source.kind == MapSource::kBytes)
        map.loadBytes(std::move(source.bytes), source.name, &observer);
    else
        map.load(source.name, &observer);
}

// Loads the map, or notes in `diff` why it cannot be.
bool tryLoad(MapSource& source, Map& map, MapFileObserver& observer, MapDiff& diff) {
    const auto refuse = [&](LoadFailure failure, std::string cause, long line, long column) {
        const CheckRule rule = loadFailureRule(failure);
        MapFileReport report;
        report.counts.add(rule.severity);
        report.findings.push_back({rule.severity, rule.name, std::max(line, 1L),
                                   std::max(column, 1L), 0, 0, std::move(cause)});
        diff.refused.push_back({source.name, std::move(report)});
    };
    try {
        load(source, map, observer);
        return true;
    } catch (const MapLoadError& error) {
        refuse(error.failure, error.cause.empty() ? error.message() : error.cause, error.line,
               error.column);
    } catch (const std::bad_alloc&) {
        refuse(LoadFailure::kOutOfMemory, outOfMemoryCause(), 1, 1);
    }
    return false;
}

// Follows the Data text's value through the file's bytes, for the usual text written without
// references: each byte of the value comes from the same byte of the file, and each blank
// from a run of white space, which TinyXML condenses into one. It reads only as far as the
// last place asked for, where reading the text again as TinyXML does costs a pass over all of
// it; it gives up at anything else (a reference, a CDATA section), and the full reading
// serves instead.
class PlainTextFollower {
public:
    PlainTextFollower(const char* source, size_t length, size_t start, const TiXmlText& text)
        : source_(source), length_(length), at_(start), value_(text.ValueStr()),
          usable_(!text.CDATA() && TiXmlBase::IsWhiteSpaceCondensed() && start <= length) {
        while (at_ < length_ && isWhiteSpace(source_[at_]))
            ++at_;
    }

    // Replaces `positions` (in the value, increasing, from the last call's on, each before its
    // end) by their offsets in the file. False, and it will not serve again, when it cannot.
    bool follow(std::vector<size_t>& positions) {
        for (size_t& position : positions) {
            if (!usable_ || position >= value_.size() || position < produced_) {
                usable_ = false;
                return false;
            }
            while (produced_ < position)
                if (!consume()) {
                    usable_ = false;
                    return false;
                }
            position = at_;
        }
        return true;
    }

private:
    const char* source_;
    size_t length_;
    size_t at_; // the file's byte that the next character of the value comes from
    const std::string& value_;
    bool usable_;
    size_t produced_ = 0; // characters of the value followed

    bool consume() {
        if (at_ >= length_)
            return false;
        const char c = value_[produced_];
        if (c == ' ' && isWhiteSpace(source_[at_])) {
            while (at_ < length_ && isWhiteSpace(source_[at_]))
                ++at_;
        } else if (source_[at_] == c && c != '&' && c != '<') {
            ++at_;
        } else {
            return false;
        }
        ++produced_;
        return true;
    }
};

// Told by the new file's load: keeps where its parts stand, and compares the map it gives
// with the old one while the text it was read from still lives.
class ComparingObserver : public KeptCodesObserver {
public:
    ComparingObserver(UnknownCodes& codes, const Map& old, const std::vector<UnknownCell>& oldCodes,
                      size_t shown, MapChangeSink& sink, MapDiff& diff)
        : KeptCodesObserver(codes), codes_(codes), old_(old), oldCodes_(oldCodes), shown_(shown),
          sink_(sink), diff_(diff) {}

    // It places the changed cells in the file.
    DataTextUse dataTextUse() const override { return DataTextUse::kReadsText; }
    void documentRead(const TiXmlDocument&, const ParsedText& text) override {
        source_ = text.text;
        sourceLength_ = text.length;
        places_ = FilePlaces(text.text, text.length);
    }
    void mapElementRead(const TiXmlElement& map, uint16_t, uint16_t height) override {
        map_ = &map;
        height_ = height;
    }
    void dataRead(const TiXmlElement* data) override {
        data_ = data;
        const TiXmlNode* child = data ? data->FirstChild() : nullptr;
        dataText_ = child ? child->ToText() : nullptr;
    }
    void rowRead(const RowReading& row) override {
        if (row.row < height_)
            rows_.push_back({row.start, row.end});
    }
    void gatewayRead(const GatewayReading& gateway) override { gateways_ = gateway.element; }
    void goalRead(const GoalReading& goal) override {
        goalPlace_ = goal.goal    ? placeOfAttribute(*goal.goal, "Gather")
                     : goal.goals ? placeOfNode(*goal.goals)
                     : goal.infos ? placeOfNode(*goal.infos)
                                  : placeOfNode(*map_);
    }
    void mapRead(const Map& map) override {
        KeptCodesObserver::mapRead(map);
        compare(map);
    }

private:
    struct Row {
        size_t start, end; // in the Data text: after its opening quote, at its closing one
    };
    struct Property {
        FilePlace place;
        CheckRule rule;
        std::string message;
    };
    // A changed cell waiting for its place in the file.
    struct PendingCell {
        uint16_t column, row;
        CellKey was, is;
        size_t offset; // in the Data text
    };
    // Where the cells of one row start, found from the left as later columns are asked for.
    struct RowCursor {
        const char* cell = nullptr; // the start of cell `column`
        const char* end = nullptr;
        size_t column = 0;
    };

    UnknownCodes& codes_;
    const Map& old_;
    const std::vector<UnknownCell>& oldCodes_;
    size_t shown_;
    MapChangeSink& sink_;
    MapDiff& diff_;
    size_t given_ = 0; // changes given to the sink or waiting to be

    const char* source_ = "";
    size_t sourceLength_ = 0;
    FilePlaces places_{"", 0};
    const TiXmlElement* map_ = nullptr;
    uint16_t height_ = 0;
    const TiXmlElement* data_ = nullptr;
    const TiXmlText* dataText_ = nullptr;
    std::unique_ptr<PlainTextFollower> follower_;
    std::vector<Row> rows_;
    const TiXmlElement* gateways_ = nullptr;
    FilePlace goalPlace_;

    void give(CheckRule rule, FilePlace place, std::string message, long row = 0, long cell = 0) {
        sink_.changed(
            {rule.severity, rule.name, place.line, place.column, row, cell, std::move(message)});
    }

    // The settings that differ, in the new file's order.
    std::vector<Property> changedProperties(const Map& now) const {
        std::vector<Property> changed;
        if (old_.name != now.name)
            changed.push_back({placeOfAttribute(*map_, "Name"), diffRules::kNameChanged,
                               "nom : " + quoted(old_.name) + " → " + quoted(now.name)});
        if (old_.width != now.width || old_.height != now.height)
            changed.push_back(
                {placeOfAttribute(*map_, old_.width != now.width ? "Width" : "Height"),
                 diffRules::kSizeChanged,
                 "taille : " + sizeText(old_) + " → " + sizeText(now) + " (largeur × hauteur)"});
        if (old_.readOnly != now.readOnly)
            changed.push_back(
                {placeOfAttribute(*map_, "ReadOnly"), diffRules::kReadOnlyChanged,
                 "lecture seule : " + yesNo(old_.readOnly) + " → " + yesNo(now.readOnly)});
        if (old_.gatewayX != now.gatewayX || old_.gatewayY != now.gatewayY) {
            const TiXmlNode* text = gateways_ ? gateways_->FirstChild() : nullptr;
            const FilePlace place = text        ? placeOfNode(*text)
                                    : gateways_ ? placeOfNode(*gateways_)
                                                : placeOfNode(*map_);
            changed.push_back({place, diffRules::kGatewayChanged,
                               "passage : " + gatewayText(old_) + " → " + gatewayText(now)});
        }
        if (old_.diamondGoal != now.diamondGoal)
            changed.push_back({goalPlace_, diffRules::kGoalChanged,
                               "objectif de diamants : " + std::to_string(old_.diamondGoal) +
                                   " → " + std::to_string(now.diamondGoal)});
        std::stable_sort(changed.begin(), changed.end(), [](const Property& a, const Property& b) {
            return before(a.place, b.place);
        });
        return changed;
    }

    // Where the cells are placed when the text cannot say: its start, else its element's.
    FilePlace cellsPlace() const {
        return dataText_ ? placeOfNode(*dataText_)
               : data_   ? placeOfNode(*data_)
                         : placeOfNode(*map_);
    }

    void giveProperty(Property& property) {
        ++diff_.properties;
        if (given_++ < shown_)
            give(property.rule, property.place, std::move(property.message));
    }

    void compare(const Map& now) {
        std::vector<Property> properties = changedProperties(now);
        const FilePlace cells = cellsPlace();
        auto next = properties.begin();
        for (; next != properties.end() && before(next->place, cells); ++next)
            giveProperty(*next);
        compareCells(now);
        for (; next != properties.end(); ++next)
            giveProperty(*next);
    }

    void compareCells(const Map& now) {
        const uint16_t width = std::min(old_.width, now.width);
        const uint16_t height = std::min(old_.height, now.height);
        const char* text = dataText_ ? dataText_->Value() : nullptr;
        // Up to a NUL that a reference may put in it.
        const size_t textLength = text == nullptr ? 0 : std::strlen(text);
        const std::vector<uint8_t> rows = rowsToCompare(now, width, height);
        CellKeys was(old_, oldCodes_), is(now, unknownCells);
        std::vector<PendingCell> pending;
        for (uint16_t y = 0; y < height; ++y) {
            if (rows[y] == 0)
                continue;
            RowCursor cursor;
            if (text != nullptr && y < rows_.size())
                cursor = {text + rows_[y].start, text + rows_[y].end, 0};
            for (uint16_t x = 0; x < width; ++x) {
                const CellKey a = was.at(x, y), b = is.at(x, y);
                if (a == b)
                    continue;
                ++diff_.cells;
                sink_.cellChanged(x, y);
                if (given_ >= shown_)
                    continue;
                ++given_;
                const size_t offset = text == nullptr ? 0
                                      : cursor.cell
                                          ? size_t(codeStart(cursor, x) - text)
                                          : textLength; // a missing row: where the text ends
                pending.push_back({x, y, a, b, offset});
                if (pending.size() == kPlacedAtOnce)
                    giveCells(pending);
            }
        }
        giveCells(pending);
    }

    // The rows where a cell may differ, found column by column, in the grids' own order; the
    // rows that hold unknown codes are looked at too.
    std::vector<uint8_t> rowsToCompare(const Map& now, uint16_t width, uint16_t height) const {
        std::vector<uint8_t> rows(height, 0);
        for (uint16_t x = 0; x < width; ++x) {
            const int32_t* was = old_.cells[x].data();
            const int32_t* is = now.cells[x].data();
            for (uint16_t y = 0; y < height; ++y)
                rows[y] |= uint8_t(keyOfValue(was[y]) != keyOfValue(is[y]));
        }
        for (const std::vector<UnknownCell>* codes : {&oldCodes_, &unknownCells})
            for (const UnknownCell& cell : *codes)
                if (cell.row < height)
                    rows[cell.row] = 1;
        return rows;
    }

    // Where the code of cell `column` starts (after its blanks), or the row's end when the row
    // is too short to give it.
    static const char* codeStart(RowCursor& cursor, size_t column) {
        while (cursor.column < column) {
            const void* comma = std::memchr(cursor.cell, ',', size_t(cursor.end - cursor.cell));
            if (comma == nullptr)
                return cursor.end;
            cursor.cell = static_cast<const char*>(comma) + 1;
            ++cursor.column;
        }
        const void* comma = std::memchr(cursor.cell, ',', size_t(cursor.end - cursor.cell));
        const char* cellEnd = comma ? static_cast<const char*>(comma) : cursor.end;
        const char* first = cursor.cell;
        while (first < cellEnd && isCellBlank(*first))
            ++first;
        return first;
    }

    // Places the waiting cells in the file, by reading the Data text again as TinyXML read
    // it, and gives them; they stay at the text's start when that reading fails.
    void giveCells(std::vector<PendingCell>& pending) {
        if (pending.empty())
            return;
        const FilePlace start = cellsPlace();
        std::vector<size_t> offsets;
        offsets.reserve(pending.size());
        for (const PendingCell& cell : pending)
            offsets.push_back(cell.offset);
        bool placed = false;
        if (dataText_ != nullptr) {
            const size_t from = places_.offsetOf(start);
            if (follower_ == nullptr)
                follower_ =
                    std::make_unique<PlainTextFollower>(source_, sourceLength_, from, *dataText_);
            std::vector<size_t> positions = offsets;
            placed = follower_->follow(positions);
            if (placed)
                offsets.swap(positions);
            else
                placed = sourceOffsetsOfText(source_, sourceLength_, from, *dataText_, offsets);
        }
        for (size_t i = 0; i < pending.size(); ++i) {
            const PendingCell& cell = pending[i];
            give(diffRules::kCellChanged, placed ? places_.placeOf(offsets[i]) : start,
                 cellPrefix(cell.row + 1, cell.column + 1) + cellName(cell.was, codes_) + " → " +
                     cellName(cell.is, codes_),
                 cell.row + 1, cell.column + 1);
        }
        pending.clear();
    }
};

std::string mapSummary(const Map& map) {
    return quoted(map.name) + ", " + sizeText(map);
}

} // namespace

MapDiff diffMaps(MapSource oldSource, MapSource newSource, size_t shown, MapChangeSink& sink) {
    MapDiff diff;
    UnknownCodes codes;
    Map old;
    KeptCodesObserver oldCodes(codes);
    const bool oldAbsent = oldSource.kind == MapSource::kNone;
    const bool oldLoaded = !oldAbsent && tryLoad(oldSource, old, oldCodes, diff);
    if (newSource.kind == MapSource::kNone) {
        if (oldLoaded) {
            diff.properties = 1;
            if (shown > 0)
                sink.changed({diffRules::kMapRemoved.severity, diffRules::kMapRemoved.name, 1, 1, 0,
                              0, "carte supprimée : " + mapSummary(old)});
        }
        return diff;
    }
    if (oldAbsent || !oldLoaded) {
        // Loaded only to say whether it can be.
        KeptCodesObserver newCodes(codes);
        if (tryLoad(newSource, diff.newMap, newCodes, diff) && oldAbsent) {
            diff.properties = 1;
            if (shown > 0)
                sink.changed({diffRules::kMapAdded.severity, diffRules::kMapAdded.name, 1, 1, 0, 0,
                              "carte ajoutée : " + mapSummary(diff.newMap)});
        }
        return diff;
    }
    ComparingObserver comparing(codes, old, oldCodes.unknownCells, shown, sink, diff);
    if (!tryLoad(newSource, diff.newMap, comparing, diff)) {
        diff.cells = diff.properties = 0; // a load that failed late compares nothing
    }
    return diff;
}
