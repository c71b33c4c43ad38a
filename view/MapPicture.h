// The whole map with its frame as one picture, at any cell size from 1 to 48 pixels: at 48
// the editor's own rendering, below it each tile scaled down once by area averaging.
#pragma once

#include "Map.h"
#include "TileSet.h"

#include <cstdint>
#include <functional>
#include <vector>

class MapPicture {
public:
    // Cells of `map` drawn with `tiles`, `cellSize` pixels a side (1 to 48). Both must outlive
    // the picture.
    MapPicture(const TileSet& tiles, const Map& map, int cellSize);

    int64_t width() const { return (int64_t(map.width) + 2) * cellSize; }
    int64_t height() const { return (int64_t(map.height) + 2) * cellSize; }

    // Calls `row` for each row of pixels, top to bottom, with width() pixels of three bytes
    // (red, green, blue). Only one band of cells is held in memory at a time. False when
    // memory for a band cannot be had.
    bool draw(const std::function<void(const uint8_t* rgb)>& row) const;

private:
    const TileSet& tiles;
    const Map& map;
    int cellSize;
    // Below 48: each cell value's tile on black, scaled down, three bytes a pixel.
    std::vector<std::vector<uint8_t>> scaledTiles;

    bool drawWholeTiles(const std::function<void(const uint8_t* rgb)>& row) const;
    bool drawScaled(const std::function<void(const uint8_t* rgb)>& row) const;
};

// `source` (side x side pixels of three bytes) scaled to `target` x `target` pixels: each
// pixel the average of the source area it covers, partly covered pixels weighted by the part.
std::vector<uint8_t> areaAverage(const std::vector<uint8_t>& source, int side, int target);
