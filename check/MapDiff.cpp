#include "MapDiff.h"
#include "CellCodes.h"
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
#include <new>
#include <optional>
#include <tinyxml.h>
#include <tuple>
#include <utility>

namespace {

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

// The cells of a Data text whose bytes hold references (or a CDATA section), found in its
// value as the cell parse finds them, then in the file by reading the text again as TinyXML
// read it. Rows and cells are asked in the text's order: one cursor walks the value.
class ValueCells {
public:
    ValueCells(const char* source, size_t length, size_t start, const TiXmlText& text)
        : value_(text.Value()), row_(std::strchr(value_, '"')),
          offsets_(source, length, start, text) {
        startRow();
    }

    // The offset in the file of the code of cell `column` of row `row` (after its blanks),
    // or of the row's end when it is too short; `fallback` when that cannot be found.
    size_t offsetOf(size_t row, size_t column, size_t fallback) {
        while (row_ != nullptr && rowIndex_ < row) {
            row_ = *rowEnd_ != '\0' ? std::strchr(rowEnd_ + 1, '"') : nullptr;
            ++rowIndex_;
            startRow();
        }
        if (row_ == nullptr)
            return fallback;
        for (; column_ < column && cell_ != rowEnd_; ++column_) {
            const void* comma = std::memchr(cell_, ',', size_t(rowEnd_ - cell_));
            cell_ = comma ? static_cast<const char*>(comma) + 1 : rowEnd_;
        }
        const char* code = cell_;
        while (code < rowEnd_ && *code != ',' && isCellBlank(*code))
            ++code;
        size_t offset = fallback;
        return offsets_.offsetOf(size_t(code - value_), offset) ? offset : fallback;
    }

private:
    const char* value_;
    const char* row_; // the opening quote of row `rowIndex_`, null past the last row
    size_t rowIndex_ = 0;
    const char* rowEnd_ = nullptr; // its closing quote, or the value's end
    const char* cell_ = nullptr;   // the start of its cell `column_`
    size_t column_ = 0;
    TextSourceOffsets offsets_;

    void startRow() {
        if (row_ == nullptr)
            return;
        cell_ = row_ + 1;
        const char* end = std::strchr(cell_, '"');
        rowEnd_ = end ? end : cell_ + std::strlen(cell_);
        column_ = 0;
    }
};

// Keeps the cells a load tells a byte a cell, row after row, as the map holds them but for the
// diamonds' colours, which a comparison does not look at: one byte a cell where the grid
// takes four, and rows in the order the changes go out.
class CellBytesObserver : public KeptCodesObserver {
public:
    CellBytesObserver(UnknownCodes& codes, GridUse use) : KeptCodesObserver(codes), use_(use) {}

    GridUse gridUse() const override { return use_; }
    void cellsRead(const uint8_t* cells, uint16_t width, uint16_t height) override {
        cells_.assign(cells, cells + size_t(width) * height);
        width_ = width;
    }
    void mapRead(const Map& map) override {
        KeptCodesObserver::mapRead(map);
        // The editor puts the avatar there, whatever the file says.
        if (map.gatewayInside())
            cells_[size_t(map.gatewayY) * width_ + size_t(map.gatewayX)] = kAvatarCell;
    }

    const uint8_t* row(size_t y) const { return cells_.data() + y * width_; }

private:
    GridUse use_;
    std::vector<uint8_t> cells_;
    size_t width_ = 0;
};

// Told by the new file's load: keeps where its parts stand, and compares the map it gives
// with the old one while the text it was read from still lives.
class ComparingObserver : public CellBytesObserver {
public:
    ComparingObserver(UnknownCodes& codes, const Map& old, const CellBytesObserver& oldCells,
                      size_t shown, MapChangeSink& sink, MapDiff& diff)
        : CellBytesObserver(codes, GridUse::kCellsAndGrid), codes_(codes), old_(old),
          oldCells_(oldCells), shown_(shown), sink_(sink), diff_(diff) {}

    // It places the changed cells in the file, from its bytes, once the map is read.
    DataTextUse dataTextUse() const override { return DataTextUse::kPlacesInFileToTheEnd; }
    void documentRead(const TiXmlDocument&, const ParsedText& text) override {
        source_ = text.text;
        sourceLength_ = text.length;
        dataTextEnd_ = text.dataTextEnd;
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
        CellBytesObserver::mapRead(map);
        compare(map);
    }

private:
    struct Row {
        size_t start, end; // in the file: after its opening quote, at its closing one
    };
    struct Property {
        FilePlace place;
        CheckRule rule;
        std::string message;
    };
    // Where the cells of one row start, found from the left as later columns are asked for.
    struct RowCursor {
        const char* cell = nullptr; // the start of cell `column`
        const char* end = nullptr;
        size_t column = 0;
        // The row's bytes are the text's, white space aside: no reference, no CDATA section.
        bool plain = false;
    };

    UnknownCodes& codes_;
    const Map& old_;
    const CellBytesObserver& oldCells_;
    size_t shown_;
    MapChangeSink& sink_;
    MapDiff& diff_;
    size_t given_ = 0; // changes given to the sink or waiting to be

    const char* source_ = "";
    size_t sourceLength_ = 0;
    size_t dataTextEnd_ = 0;
    FilePlaces places_{"", 0};
    const TiXmlElement* map_ = nullptr;
    uint16_t height_ = 0;
    const TiXmlElement* data_ = nullptr;
    const TiXmlText* dataText_ = nullptr;
    std::vector<Row> rows_;
    std::optional<ValueCells> valueCells_; // for rows whose bytes are not the text's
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
        if (width == 0)
            return;
        // Rows with an unknown code are walked whatever their bytes, which hold 0 there.
        std::vector<uint8_t> withCodes(height, 0);
        const std::vector<UnknownCell>* const lists[] = {&oldCells_.unknownCells, &unknownCells};
        for (const std::vector<UnknownCell>* codes : lists)
            for (const UnknownCell& cell : *codes)
                if (cell.row < height)
                    withCodes[cell.row] = 1;
        CellKeys was(oldCells_.unknownCells), is(unknownCells);
        const FilePlace cells = cellsPlace();
        for (uint16_t y = 0; y < height; ++y) {
            const uint8_t* const wasRow = oldCells_.row(y);
            const uint8_t* const isRow = row(y);
            if (withCodes[y] == 0 && std::memcmp(wasRow, isRow, width) == 0)
                continue;
            RowCursor cursor;
            if (dataText_ != nullptr && y < rows_.size())
                cursor = rowCursor(rows_[y]);
            for (uint16_t x = 0; x < width; ++x) {
                const CellKey a = was.at(x, y, wasRow[x]);
                const CellKey b = is.at(x, y, isRow[x]);
                if (a == b)
                    continue;
                ++diff_.cells;
                sink_.cellChanged(x, y);
                if (given_ >= shown_)
                    continue;
                ++given_;
                give(diffRules::kCellChanged, placeOfCell(cursor, y, x, cells),
                     cellPrefix(y + 1, x + 1) + cellName(a, codes_) + " → " + cellName(b, codes_),
                     y + 1, x + 1);
            }
        }
    }

    RowCursor rowCursor(const Row& row) const {
        const char* start = source_ + row.start;
        const char* end = source_ + row.end;
        const bool plain =
            !dataText_->CDATA() && std::memchr(start, '&', row.end - row.start) == nullptr;
        return {start, end, 0, plain};
    }

    // Where the new file gives cell `column` of row `row`: its code.
    FilePlace placeOfCell(RowCursor& cursor, size_t row, size_t column, FilePlace cells) {
        if (dataText_ == nullptr)
            return cells;
        if (cursor.cell == nullptr)
            return places_.placeOf(dataTextEnd_); // a missing row: where the text ends
        if (cursor.plain)
            return places_.placeOf(size_t(codeStart(cursor, column) - source_));
        if (!valueCells_)
            valueCells_.emplace(source_, sourceLength_, places_.offsetOf(cellsPlace()), *dataText_);
        return places_.placeOf(valueCells_->offsetOf(row, column, rows_[row].start));
    }

    // Where the code of cell `column` starts (after its blanks: the file's white space is one
    // blank in the text), or the row's end when the row is too short to give it.
    static const char* codeStart(RowCursor& cursor, size_t column) {
        while (cursor.column < column) {
            const void* comma = std::memchr(cursor.cell, ',', size_t(cursor.end - cursor.cell));
            if (comma == nullptr)
                return cursor.end;
            cursor.cell = static_cast<const char*>(comma) + 1;
            ++cursor.column;
        }
        const char* first = cursor.cell;
        while (first < cursor.end && isWhiteSpace(*first))
            ++first;
        return first;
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
    // The old map is only compared: its cells a byte each, without a grid.
    CellBytesObserver oldCells(codes, GridUse::kCellsOnly);
    const bool oldAbsent = oldSource.kind == MapSource::kNone;
    const bool oldLoaded = !oldAbsent && tryLoad(oldSource, old, oldCells, diff);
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
    ComparingObserver comparing(codes, old, oldCells, shown, sink, diff);
    if (!tryLoad(newSource, diff.newMap, comparing, diff)) {
        diff.cells = diff.properties = 0; // a load that failed late compares nothing
    }
    return diff;
}
