// MapEditor::render: the visible cells of the map and the wall frame around it.
#include "CellCodes.h"
#include "Map.h"
#include "MapEditor.h"
#include "TileImages.h"
#include "ViewGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Draws the cells in view, and redraws them only when needed. A render works out the range of
// cells from the view offset, clears what lies around it and draws one tile per cell. Normally a
// tile is copied from a block of raw bytes prepared in the target's pixel format, which is why
// formats are compared here by depth and masks. Where blocks cannot be used, the whole target is
// cleared and the tiles are blitted by SDL. The redraw step collects what the picture depends on,
// compares it with the record of the last frame and calls the render only on a difference.
bool sameFormat(const SDL_PixelFormat& a, const SDL_PixelFormat& b) {
    return a.BitsPerPixel == b.BitsPerPixel && a.BytesPerPixel == b.BytesPerPixel &&
           a.Rmask == b.Rmask && a.Gmask == b.Gmask && a.Bmask == b.Bmask && a.Amask == b.Amask;
}

} // namespace

bool MapEditor::prepareBlocks(const SDL_Surface* target) {
    const SDL_PixelFormat& format = *target->format;
    // The verdict is kept along with the blocks: once found unusable, they are not tried again
    // until the format changes.
    if (blocks.prepared && sameFormat(blocks.format, format))
        return blocks.usable;

    // A fresh value has `usable` false, so each early return below leaves `drawTile` on the
    // blitting path.
    blocks = TileBlocks();
    blocks.prepared = true;
    blocks.format = format;
    // The palette belongs to the target's format and may go away with it, so no pointer to it is
    // kept.
    blocks.format.palette = nullptr;
    // Copying blocks only matches one-by-one blits when every image covers exactly one cell.
    if (format.palette != nullptr || format.BytesPerPixel < 2)
        return false;
    for (SDL_Surface* tile : tiles)
        if (tile != nullptr && (tile->w != kTileSize || tile->h != kTileSize))
            return false;

    SDL_Surface* cell =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kTileSize, kTileSize, format.BitsPerPixel, format.Rmask,
                             format.Gmask, format.Bmask, format.Amask);
    if (cell == nullptr)
        return false;
    // Blocks are packed without padding, at 4 bytes a pixel 192 bytes a row and 9216 in all. The
    // surface's pitch may be larger, hence the copy row by row.
    const size_t rowBytes = static_cast<size_t>(kTileSize) * format.BytesPerPixel;
    // A value that is not drawn (the empty cell, a value without an image) gets a black block,
    // so that a frame is made of blocks alone and needs no clearing first.
    for (int32_t value = 0; value < kCellValueCount; ++value) {
        // Comes before the lock, because SDL must not blit to a locked surface.
        drawValueOnBlack(value, cell);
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

void MapEditor::drawValueOnBlack(int32_t value, SDL_Surface* cell) const {
    // Filling first matters twice: a value without an image leaves the cell black, and a
    // translucent image blends with black instead of the previous tile.
    SDL_FillRect(cell, nullptr, SDL_MapRGB(cell->format, 0, 0, 0));
    if (value > kEmptyCell && value < kCellValueCount && tiles[value] != nullptr) {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_UpperBlit(tiles[value], nullptr, cell, &at);
    }
}

int32_t drawnCellValue(const Map& map, int32_t column, int32_t row) {
    // The frame is decided first, as column or row -1 has no entry in `cells`. In a map 7 wide,
    // column 7 is frame and column 6 the last cell. Positions further out must not be passed.
    const bool frame = column == -1 || row == -1 || column == map.width || row == map.height;
    return frame ? MapEditor::kFrameCell : map.cells[column][row];
}

void MapEditor::drawTile(SDL_Surface* target, int32_t value, int32_t x, int32_t y) {
    // Relies on `prepareBlocks` having run for this target's format. On this path values without
    // an image can be skipped, since `render` has cleared the whole target.
    if (!blocks.usable) {
        if (value < 1 || value >= kCellValueCount || tiles[value] == nullptr)
            return;
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_UpperBlit(tiles[value], nullptr, target, &at);
        return;
    }
    // On this path nothing was cleared beneath the cells, so an unknown value still has to be
    // drawn, with the black block of the empty cell.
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

MapEditor::CellRange MapEditor::cellsToDraw(int32_t width, int32_t height) const {
    const int32_t ox = viewOffset->x, oy = viewOffset->y;
    // The ends are exclusive, so the + 1 takes in the cell under pixel `width`. With a map 7 wide
    // at offset 0 and a width of 640, the columns run from -1 to an end of min(14, 8) = 8, frame
    // included. At offset -1000 the end is -7, below the first column, and the range is empty.
    return {std::max(cellAtPixel(ox, 0) - 1, -1),
            std::min(cellAtPixel(ox, width) + 1, map->width + 1),
            std::max(cellAtPixel(oy, 0) - 1, -1),
            std::min(cellAtPixel(oy, height) + 1, map->height + 1)};
}

namespace {
// Fills the part of the rectangle [left, right) x [top, bottom) that lies inside the target.
void fillBlack(SDL_Surface* target, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    // Clipping comes before the casts below: the callers pass the 64-bit limits for sides that are
    // open, and those would not fit SDL's 16-bit fields.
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

void MapEditor::render(SDL_Surface* target, int32_t width, int32_t height) {
    const CellRange range = map != nullptr ? cellsToDraw(width, height) : CellRange{0, 0, 0, 0};
    // `prepareBlocks` is asked only when there is a map, and before any tile is drawn. If it
    // refuses, everything is cleared, because blitting skips empty cells and leaves them as they
    // were.
    if (map == nullptr || !prepareBlocks(target) || range.firstColumn >= range.endColumn ||
        range.firstRow >= range.endRow) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    } else {
        // The cells drawn cover a rectangle with blocks; only the rest needs clearing.
        const int64_t left = pixelOfCell(range.firstColumn, viewOffset->x);
        const int64_t right = pixelOfCell(range.endColumn, viewOffset->x);
        const int64_t top = pixelOfCell(range.firstRow, viewOffset->y);
        const int64_t bottom = pixelOfCell(range.endRow, viewOffset->y);
        // Left and right strips take the full height, the two others only the width between them,
        // so no pixel is cleared twice. For a 7 x 5 map at offset -100, -100 on a 640 x 480 panel,
        // the cells cover 52 to 483 across and 52 to 387 down.
        fillBlack(target, INT64_MIN, INT64_MIN, left, INT64_MAX);
        fillBlack(target, right, INT64_MIN, INT64_MAX, INT64_MAX);
        fillBlack(target, left, INT64_MIN, right, top);
        fillBlack(target, left, bottom, right, INT64_MAX);
    }
    if (map == nullptr)
        return;
    // Column by column, top to bottom: an image larger than its cell is partly covered by the
    // cells drawn after it, so this order shows in the picture.
    for (int32_t c = range.firstColumn; c < range.endColumn; ++c) {
        for (int32_t r = range.firstRow; r < range.endRow; ++r) {
            // Drawn cells lie within a cell of the target, so their positions are small.
            drawTile(target, drawnCellValue(*map, c, r),
                     static_cast<int32_t>(pixelOfCell(c, viewOffset->x)),
                     static_cast<int32_t>(pixelOfCell(r, viewOffset->y)));
        }
    }
}

bool MapEditor::FrameInputs::operator==(const FrameInputs& other) const {
    // The cells come last, so a moved view or another map is noticed without comparing them.
    return target == other.target && width == other.width && height == other.height &&
           offsetX == other.offsetX && offsetY == other.offsetY && map == other.map &&
           mapWidth == other.mapWidth && mapHeight == other.mapHeight &&
           visibleCells == other.visibleCells;
}

bool MapEditor::renderIfChanged(SDL_Surface* target, int32_t width, int32_t height) {
    // Filled in place, so the buffer of an earlier frame is used again; clearing the vector keeps
    // its memory.
    FrameInputs& inputs = nextFrame;
    inputs.target = target;
    inputs.width = width;
    inputs.height = height;
    inputs.offsetX = viewOffset->x;
    inputs.offsetY = viewOffset->y;
    inputs.map = map;
    inputs.visibleCells.clear();
    if (map != nullptr) {
        inputs.mapWidth = map->width;
        inputs.mapHeight = map->height;
        // The map's own cells among those drawn; none when the view is off the map.
        const CellRange range = cellsToDraw(width, height);
        // The frame's cells are left out: their value is fixed, and where they appear follows from
        // the offset and the map's size, which are compared too.
        const int32_t firstColumn = std::max(range.firstColumn, 0);
        const int32_t endColumn = std::min<int32_t>(range.endColumn, map->width);
        const int32_t firstRow = std::max(range.firstRow, 0);
        const int32_t endRow = std::min<int32_t>(range.endRow, map->height);
        // The test on the rows keeps a reversed range from reaching the insert. With an offset of
        // 100000 down a map 30 high, `firstRow` is 2082 and `endRow` 30.
        for (int32_t c = firstColumn; c < endColumn && firstRow < endRow; ++c) {
            const int32_t* column = map->cells[c].data();
            inputs.visibleCells.insert(inputs.visibleCells.end(), column + firstRow,
                                       column + endRow);
        }
    }
    // The tile images are not among the inputs, so a change to them alone brings no redraw.
    if (frameRendered && inputs == renderedFrame)
        return false;
    // Drawn before the swap, so the record describes a frame that is really in the target.
    render(target, width, height);
    std::swap(renderedFrame, nextFrame); // both keep their buffers: no allocation next time
    frameRendered = true;
    return true;
}

// The record knows the target only by its address, which a new surface may happen to share with
// the old one, so whoever replaces the surface has to call this.
void MapEditor::forgetRenderedFrame() {
    frameRendered = false;
}
