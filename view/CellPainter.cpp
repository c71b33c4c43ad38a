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

int32_t drawnCellValue(const Map& map, int32_t column, int32_t row) {
    const bool frame = column == -1 || row == -1 || column == map.width || row == map.height;
    return frame ? kFrameCell : map.cells[column][row];
}

void CellPainter::drawTile(SDL_Surface* target, int32_t value, int32_t x, int32_t y) {
    if (!blocks.usable) {
        if (value < 1 || value >= kCellValueCount || tiles.images[value] == nullptr)
            return;
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_UpperBlit(tiles.images[value], nullptr, target, &at);
        return;
    }
    if (value < 0 || value >= kCellValueCount)
        value = kEmptyCell;
    // Copy the part of the prepared block that falls inside the target.
    const int32_t left = std::max(x, 0), right = std::min(x + kTileSize, target->w);
    const int32_t top = std::max(y, 0), bottom = std::min(y + kTileSize, target->h);
    if (left >= right || top >= bottom)
        return;
    const int bytes = target->format->BytesPerPixel;
    const uint8_t* source = blocks.pixels[value].data();
    const size_t sourcePitch = static_cast<size_t>(kTileSize) * bytes;
    const size_t length = static_cast<size_t>(right - left) * bytes;
    for (int32_t row = top; row < bottom; ++row) {
        std::memcpy(static_cast<uint8_t*>(target->pixels) + row * target->pitch + left * bytes,
                    source + (row - y) * sourcePitch + (left - x) * bytes, length);
    }
}

CellRange cellsToDraw(const Map& map, ViewOffset offset, int32_t width, int32_t height) {
    return {std::max(cellAtPixel(offset.x, 0) - 1, -1),
            std::min(cellAtPixel(offset.x, width) + 1, map.width + 1),
            std::max(cellAtPixel(offset.y, 0) - 1, -1),
            std::min(cellAtPixel(offset.y, height) + 1, map.height + 1)};
}

namespace {
// Fills the part of the rectangle [left, right) x [top, bottom) that lies inside the target.
void fillBlack(SDL_Surface* target, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, target->w);
    bottom = std::min<int64_t>(bottom, target->h);
    if (left >= right || top >= bottom)
        return;
    SDL_Rect area = {Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
    SDL_FillRect(target, &area, SDL_MapRGB(target->format, 0, 0, 0));
}
} // namespace

void CellPainter::paint(const Map* map, ViewOffset offset, SDL_Surface* target, int32_t width,
                        int32_t height) {
    const CellRange range =
        map != nullptr ? cellsToDraw(*map, offset, width, height) : CellRange{0, 0, 0, 0};
    if (map == nullptr || !prepareBlocks(target) || range.firstColumn >= range.endColumn ||
        range.firstRow >= range.endRow) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    } else {
        // The cells drawn cover a rectangle with blocks; only the rest needs clearing.
        const int64_t left = pixelOfCell(range.firstColumn, offset.x);
        const int64_t right = pixelOfCell(range.endColumn, offset.x);
        const int64_t top = pixelOfCell(range.firstRow, offset.y);
        const int64_t bottom = pixelOfCell(range.endRow, offset.y);
        fillBlack(target, INT64_MIN, INT64_MIN, left, INT64_MAX);
        fillBlack(target, right, INT64_MIN, INT64_MAX, INT64_MAX);
        fillBlack(target, left, INT64_MIN, right, top);
        fillBlack(target, left, bottom, right, INT64_MAX);
    }
    if (map == nullptr)
        return;
    for (int32_t c = range.firstColumn; c < range.endColumn; ++c) {
        for (int32_t r = range.firstRow; r < range.endRow; ++r) {
            // Drawn cells lie within a cell of the target, so their positions are small.
            drawTile(target, drawnCellValue(*map, c, r),
                     static_cast<int32_t>(pixelOfCell(c, offset.x)),
                     static_cast<int32_t>(pixelOfCell(r, offset.y)));
        }
    }
}
