#include "CellPainter.h"
#include "Map.h"
#include "ViewGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool sameFormat(const SDL_PixelFormat& a, const SDL_PixelFormat& b) {
    return a.BitsPerPixel == b.BitsPerPixel && a.BytesPerPixel == b.BytesPerPixel &&
           a.Rmask == b.Rmask && a.Gmask == b.Gmask && a.Bmask == b.Bmask && a.Amask == b.Amask;
}

} // namespace

bool CellPainter::prepareBlocks(const SDL_Surface* target) {
    const SDL_PixelFormat& format = *target->format;
    if (blocks.prepared && sameFormat(blocks.format, format))
        return blocks.usable;

    blocks = TileBlocks();
    blocks.prepared = true;
    blocks.format = format;
    blocks.format.palette = nullptr;
    // Copying blocks only matches one-by-one blits when every image covers exactly one cell.
    if (format.palette != nullptr || format.BytesPerPixel < 2)
        return false;
    for (SDL_Surface* tile : tiles.images)
        if (tile != nullptr && (tile->w != kTileSize || tile->h != kTileSize))
            return false;

    SDL_Surface* cell =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kTileSize, kTileSize, format.BitsPerPixel, format.Rmask,
                             format.Gmask, format.Bmask, format.Amask);
    if (cell == nullptr)
        return false;
    const size_t rowBytes = static_cast<size_t>(kTileSize) * format.BytesPerPixel;
    // A value that is not drawn (the empty cell, a value without an image) gets a black block,
    // so that a frame is made of blocks alone and needs no clearing first.
    for (int32_t value = 0; value < kCellValueCount; ++value) {
        tiles.drawValueOnBlack(value, cell);
        std::vector<uint8_t>& block = blocks.pixels[value];
        block.resize(rowBytes * kTileSize);
        if (SDL_MUSTLOCK(cell))
            SDL_LockSurface(cell);
        for (int y = 0; y < kTileSize; ++y)
            std::memcpy(&block[y * rowBytes], static_cast<uint8_t*>(cell->pixels) + y * cell->pitch,
                        rowBytes);
        if (SDL_MUSTLOCK(cell))
            SDL_UnlockSurface(cell);
    }
    SDL_FreeSurface(cell);
    blocks.usable = true;
    return true;
}

namespace {

constexpr size_t kViewBlockRow = kTileSize * 4; // bytes of a block's row at 32 bits a pixel

} // namespace

int32_t drawnCellValue(const Map& map, int32_t column, int32_t row) {
    const bool frame = column == -1 || row == -1 || column == map.width || row == map.height;
    return frame ? kFrameCell : map.cells[column][row];
}

void CellPainter::drawTile(SDL_Surface* target, int32_t value, int32_t x, int32_t y) {
    if (value < 1 || value >= kCellValueCount || tiles.images[value] == nullptr)
        return;
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_UpperBlit(tiles.images[value], nullptr, target, &at);
}

// Row by row of the target rather than cell by cell: each pixel row is written in one pass
// from left to right, which memory takes several times faster than a block at a time (48 rows
// a whole target's pitch apart) at large sizes.
void CellPainter::copyBlocks(const Map& map, ViewOffset offset, SDL_Surface* target,
                             const CellRange& range, PixelArea area) {
    const size_t bytes = target->format->BytesPerPixel;
    const size_t sourcePitch = kTileSize * bytes;
    columnSpans.clear();
    for (int32_t c = range.firstColumn; c < range.endColumn; ++c) {
        // Drawn cells lie within a cell of the target, so their positions are small.
        const int32_t x = static_cast<int32_t>(pixelOfCell(c, offset.x));
        const int32_t left = std::max(x, area.left), right = std::min(x + kTileSize, area.right);
        if (left < right)
            columnSpans.push_back({c, left * bytes, (left - x) * bytes, (right - left) * bytes});
    }
    rowBlocks.resize(columnSpans.size());
    uint8_t* const pixels = static_cast<uint8_t*>(target->pixels);
    for (int32_t r = range.firstRow; r < range.endRow; ++r) {
        const int32_t y = static_cast<int32_t>(pixelOfCell(r, offset.y));
        const int32_t top = std::max(y, area.top), bottom = std::min(y + kTileSize, area.bottom);
        if (top >= bottom)
            continue;
        for (size_t i = 0; i < columnSpans.size(); ++i) {
            int32_t value = drawnCellValue(map, columnSpans[i].column, r);
            if (value < 0 || value >= kCellValueCount)
                value = kEmptyCell;
            rowBlocks[i] = blocks.pixels[value].data() + columnSpans[i].sourceByte;
        }
        for (int32_t row = top; row < bottom; ++row) {
            uint8_t* const line = pixels + static_cast<size_t>(row) * target->pitch;
            const size_t sourceRow = (row - y) * sourcePitch;
            for (size_t i = 0; i < columnSpans.size(); ++i) {
                uint8_t* const to = line + columnSpans[i].targetByte;
                const uint8_t* const from = rowBlocks[i] + sourceRow;
                // A whole row of a block in the panel's format: a copy of known length, which
                // the compiler makes a few moves instead of a call.
                if (columnSpans[i].length == kViewBlockRow)
                    std::memcpy(to, from, kViewBlockRow);
                else
                    std::memcpy(to, from, columnSpans[i].length);
            }
        }
    }
}

CellRange cellsToDraw(const Map& map, ViewOffset offset, int32_t width, int32_t height) {
    return {std::max(cellAtPixel(offset.x, 0) - 1, -1),
            std::min(cellAtPixel(offset.x, width) + 1, map.width + 1),
            std::max(cellAtPixel(offset.y, 0) - 1, -1),
            std::min(cellAtPixel(offset.y, height) + 1, map.height + 1)};
}

namespace {
// Fills the part of the rectangle [left, right) x [top, bottom) that lies inside `area`.
void fillBlack(SDL_Surface* target, PixelArea area, int64_t left, int64_t top, int64_t right,
               int64_t bottom) {
    left = std::max<int64_t>(left, area.left);
    top = std::max<int64_t>(top, area.top);
    right = std::min<int64_t>(right, area.right);
    bottom = std::min<int64_t>(bottom, area.bottom);
    if (left >= right || top >= bottom)
        return;
    SDL_Rect rect = {Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
    SDL_FillRect(target, &rect, SDL_MapRGB(target->format, 0, 0, 0));
}

// Black in `area` around the cells of `range`, which their blocks cover.
void fillAroundCells(SDL_Surface* target, PixelArea area, ViewOffset offset,
                     const CellRange& range) {
    const int64_t left = pixelOfCell(range.firstColumn, offset.x);
    const int64_t right = pixelOfCell(range.endColumn, offset.x);
    const int64_t top = pixelOfCell(range.firstRow, offset.y);
    const int64_t bottom = pixelOfCell(range.endRow, offset.y);
    fillBlack(target, area, INT64_MIN, INT64_MIN, left, INT64_MAX);
    fillBlack(target, area, right, INT64_MIN, INT64_MAX, INT64_MAX);
    fillBlack(target, area, left, INT64_MIN, right, top);
    fillBlack(target, area, left, bottom, right, INT64_MAX);
}
} // namespace

void CellPainter::paint(const Map* map, ViewOffset offset, SDL_Surface* target, int32_t width,
                        int32_t height) {
    const PixelArea whole = {0, 0, target->w, target->h};
    const CellRange range =
        map != nullptr ? cellsToDraw(*map, offset, width, height) : CellRange{0, 0, 0, 0};
    if (map == nullptr || !prepareBlocks(target) || range.firstColumn >= range.endColumn ||
        range.firstRow >= range.endRow) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    } else {
        // The cells drawn cover a rectangle with blocks; only the rest needs clearing.
        fillAroundCells(target, whole, offset, range);
    }
    if (map == nullptr)
        return;
    if (blocks.usable) {
        copyBlocks(*map, offset, target, range, whole);
        return;
    }
    // Images of other sizes overlap their neighbours: blitted in the order that decides which
    // one shows.
    for (int32_t c = range.firstColumn; c < range.endColumn; ++c) {
        for (int32_t r = range.firstRow; r < range.endRow; ++r) {
            // Drawn cells lie within a cell of the target, so their positions are small.
            drawTile(target, drawnCellValue(*map, c, r),
                     static_cast<int32_t>(pixelOfCell(c, offset.x)),
                     static_cast<int32_t>(pixelOfCell(r, offset.y)));
        }
    }
}

bool CellPainter::paintArea(const Map& map, ViewOffset offset, SDL_Surface* target,
                            PixelArea area) {
    if (!prepareBlocks(target))
        return false;
    area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, target->w),
            std::min(area.bottom, target->h)};
    if (area.left >= area.right || area.top >= area.bottom)
        return true;
    // The cells under the area, kept to the map and its frame; black beyond them.
    const CellRange range = {std::max(cellAtPixel(offset.x, area.left), -1),
                             std::min(cellAtPixel(offset.x, area.right - 1) + 1, map.width + 1),
                             std::max(cellAtPixel(offset.y, area.top), -1),
                             std::min(cellAtPixel(offset.y, area.bottom - 1) + 1, map.height + 1)};
    if (range.firstColumn >= range.endColumn || range.firstRow >= range.endRow) {
        fillBlack(target, area, INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX);
        return true;
    }
    fillAroundCells(target, area, offset, range);
    copyBlocks(map, offset, target, range, area);
    return true;
}
