// The whole map with its frame as one picture, at any cell size from 1 to 48 pixels: at 48
// the editor's own rendering, below it each tile scaled down once by area averaging; or
// smaller than its cells, each pixel the mean colour of the cells it covers.
#pragma once

#include "Map.h"
#include "TileSet.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class MapPicture {
public:
    // Cells of `map` drawn with `tiles`, `cellSize` pixels a side (1 to 48). Both must outlive
    // the picture.
    MapPicture(const TileSet& tiles, const Map& map, int cellSize);
    // Cells of `map` drawn so that the picture's larger side is `side` pixels, fewer than the
    // map has cells on that side, frame included: pixel p of a side covers the cells from
    // p * cells / side up to (p + 1) * cells / side (rounded down), and is their mean colour,
    // each cell's being the mean of its tile on black.
    static MapPicture shrunk(const TileSet& tiles, const Map& map, int64_t side);

    int64_t width() const { return pixelsFor(int64_t(map.width) + 2); }
    int64_t height() const { return pixelsFor(int64_t(map.height) + 2); }

    // Calls `row` for each row of pixels, top to bottom, with width() pixels of three bytes
    // (red, green, blue). Only one band of cells is held in memory at a time. False when
    // memory for a band cannot be had.
    bool draw(const std::function<void(const uint8_t* rgb)>& row) const;

private:
    const TileSet& tiles;
    const Map& map;
    int cellSize; // 0 when shrunk
    // Shrunk: the larger side, in pixels and in cells.
    int64_t sidePixels = 0, sideCells = 0;
    // Below 48: each cell value's tile on black, scaled down, three bytes a pixel.
    std::vector<std::vector<uint8_t>> scaledTiles;
    // Shrunk: the sums of each cell value's tile on black, red, green and blue.
    std::vector<std::array<uint64_t, 3>> tileSums;

    int64_t pixelsFor(int64_t cells) const;
    // The first cell that pixel `p` covers; `cells` for the pixel after the last.
    int64_t firstCellOf(int64_t pixel) const;
    bool drawWholeTiles(const std::function<void(const uint8_t* rgb)>& row) const;
    bool drawScaled(const std::function<void(const uint8_t* rgb)>& row) const;
    bool drawShrunk(const std::function<void(const uint8_t* rgb)>& row) const;
};

// `source` (side x side pixels of three bytes) scaled to `target` x `target` pixels: each
// pixel the average of the source area it covers, partly covered pixels weighted by the part.
std::vector<uint8_t> areaAverage(const std::vector<uint8_t>& source, int side, int target);
