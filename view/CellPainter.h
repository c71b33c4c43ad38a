// Painting the cells of a map, with its frame, into an SDL surface: the one renderer that the
// map view and whole-map pictures share.
#pragma once

#include "CellCodes.h"
#include "TileSet.h"
#include "ViewOffset.h"

#include <SDL.h>
#include <array>
#include <cstdint>
#include <vector>

class Map;

// The frame around the map is drawn with the first indestructible wall.
constexpr int32_t kFrameCell = kFirstIndestructibleWallCell;

// The value drawn at `column`, `row` (-1 to the map's width or height): the frame around the
// map, else the map's cell.
int32_t drawnCellValue(const Map& map, int32_t column, int32_t row);

// Columns and rows to draw for a view of `width` x `height` pixels at `offset`: the cells
// under the view and one more on each side, kept to the map and its frame (-1 to the map's
// width or height). Empty when first >= end.
struct CellRange {
    int32_t firstColumn, endColumn, firstRow, endRow;
};
CellRange cellsToDraw(const Map& map, ViewOffset offset, int32_t width, int32_t height);

// Pixels [left, right) x [top, bottom) of a target.
struct PixelArea {
    int32_t left, top, right, bottom;
};

class CellPainter {
public:
    // Paints with `tiles`, which must outlive the painter.
    explicit CellPainter(const TileSet& tiles) : tiles(tiles) {}

    // Draws the cells of `map` visible at `offset` into `target` (locked by the caller if SDL
    // requires it), `width` x `height` pixels, black elsewhere; all black without a map.
    void paint(const Map* map, ViewOffset offset, SDL_Surface* target, int32_t width,
               int32_t height);
    // Draws into `area` of `target` alone what a view at `offset` shows there: pixel (x, y)
    // shows map pixel `offset` + (x, y), as painted by `paint`. False, with nothing drawn,
    // where the tiles cannot be drawn a part at a time (images of another size than a cell
    // overlap their neighbours, and which one shows depends on the whole frame).
    bool paintArea(const Map& map, ViewOffset offset, SDL_Surface* target, PixelArea area);

private:
    const TileSet& tiles;
    // Each tile already blitted onto black in the last target's pixel format: since cells do
    // not overlap, copying these blocks gives the pixels that blitting one by one would. The
    // images are read when the first frame in a format is painted.
    struct TileBlocks {
        bool prepared = false;
        bool usable = false;
        SDL_PixelFormat format{};
        std::array<std::vector<uint8_t>, kCellValueCount> pixels;
    } blocks;

    // Where each column's blocks land across the target, clipped to it (side by side, from
    // left to right); and each column's block for the row being copied. Kept between frames:
    // no allocation once they have grown.
    struct ColumnSpan {
        int32_t column;
        size_t targetByte, sourceByte, length;
    };
    std::vector<ColumnSpan> columnSpans;
    std::vector<const uint8_t*> rowBlocks;

    bool prepareBlocks(const SDL_Surface* target);
    void drawTile(SDL_Surface* target, int32_t value, int32_t x, int32_t y);
    // Copies the blocks of the cells in `range` into the part of the target in `area`.
    void copyBlocks(const Map& map, ViewOffset offset, SDL_Surface* target, const CellRange& range,
                    PixelArea area);
};
