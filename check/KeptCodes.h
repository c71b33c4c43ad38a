// A load that keeps what the editor drops but listings and comparisons of maps show: the
// codes not in the table, cell by cell.
#pragma once

#include "CellNames.h"
#include "Map.h"
#include "MapFileReader.h"

#include <cstdint>
#include <vector>

// A cell whose code is not in the table: the editor leaves it empty.
struct UnknownCell {
    uint16_t column, row;
    CellKey key;
};

// Told by Map::load; keeps the unknown codes in the file's order, row by row, except on the
// gateway's cell, where the editor puts the avatar whatever the file says.
class KeptCodesObserver : public MapFileObserver {
public:
    explicit KeptCodesObserver(UnknownCodes& codes) : codes_(codes) {}

    std::vector<UnknownCell> unknownCells;

    // The codes are copied as they come: the reader may give the file's bytes back.
    DataTextUse dataTextUse() const override { return DataTextUse::kPlacesInFile; }
    void documentRead(const TiXmlDocument&, const ParsedText&) override {}
    void mapElementRead(const TiXmlElement&, uint16_t, uint16_t) override {}
    void numberRead(const NumberReading&) override {}
    void dataRead(const TiXmlElement*) override {}
    void rowRead(const RowReading&) override {}
    void unknownCode(const CellReading& cell) override;
    void gatewayRead(const GatewayReading&) override {}
    void gatewayCellRead(const GatewayCellReading&) override {}
    void goalRead(const GoalReading&) override {}
    void mapRead(const Map& map) override;

private:
    UnknownCodes& codes_;
};

// The keys of a map's cells, asked for in row order (row by row, left to right), each once at
// most, with the values the map holds: a walk through the unknown cells alongside.
class CellKeys {
public:
    explicit CellKeys(const std::vector<UnknownCell>& unknown)
        : next_(unknown.data()), end_(unknown.data() + unknown.size()) {}

    CellKey at(uint16_t column, uint16_t row, int32_t value) {
        while (next_ != end_ && (next_->row < row || (next_->row == row && next_->column < column)))
            ++next_;
        if (next_ != end_ && next_->row == row && next_->column == column)
            return next_->key;
        return keyOfValue(value);
    }

private:
    const UnknownCell* next_;
    const UnknownCell* end_;
};
