// Between pixels of the drawing panel and cells of the map: the one conversion that both
// rendering and mouse editing use. Pixel p of the view shows pixel `offset` + p of the map,
// where the map's cell c covers pixels c * kTileSize to c * kTileSize + kTileSize - 1.
#pragma once

#include "TileImages.h"

#include <cstdint>

// The offset has no bounds: like any fixed-width counter it wraps rather than overflows.
inline int32_t wrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Division rounding toward minus infinity, so that pixels left of or above the map fall in
// negative cells (the frame is cell -1).
inline int32_t floorDivide(int32_t a, int32_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The column (or row) of the cell under view pixel `pixel` for a view offset `offset`.
inline int32_t cellAtPixel(int32_t offset, int32_t pixel) {
    return floorDivide(wrappingAdd(offset, pixel), kTileSize);
}

// Where the left (or top) edge of column (or row) `cell` falls in the view.
inline int64_t pixelOfCell(int32_t cell, int32_t offset) {
    return int64_t(cell) * kTileSize - offset;
}
