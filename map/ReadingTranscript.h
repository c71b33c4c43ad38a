// An observer that writes down everything Map::load tells it, one line per call, with every
// value, place and offset spelled out: two loads told the same things give the same lines.
// For comparing the reader's paths (MapReadPaths.h).
#pragma once

#include "MapFileReader.h"

#include <string>
#include <vector>

class ReadingTranscript : public MapFileObserver {
public:
    std::vector<std::string> lines;

    // One that does not read the Data text writes down neither the parsed text nor the
    // document nor the Data text, which may then be a stand-in: the rest is what a reader is
    // told.
    explicit ReadingTranscript(DataTextUse use = DataTextUse::kReadsText,
                               GridUse grid = GridUse::kGrid)
        : use_(use), grid_(grid) {}
    DataTextUse dataTextUse() const override { return use_; }
    GridUse gridUse() const override { return grid_; }
    // The bytes cellsRead was given, when it was.
    std::vector<uint8_t> cells;

    void documentRead(const TiXmlDocument& document, const ParsedText& text) override;
    void mapElementRead(const TiXmlElement& map, uint16_t width, uint16_t height) override;
    void numberRead(const NumberReading& number) override;
    void dataRead(const TiXmlElement* data) override;
    void rowRead(const RowReading& row) override;
    void unknownCode(const CellReading& cell) override;
    void gatewayRead(const GatewayReading& gateway) override;
    void gatewayCellRead(const GatewayCellReading& cell) override;
    void cellsRead(const uint8_t* cells, uint16_t width, uint16_t height) override;
    void goalRead(const GoalReading& goal) override;
    void mapRead(const Map& map) override;

private:
    DataTextUse use_;
    GridUse grid_;
};
