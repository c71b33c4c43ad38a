// MapEditor::render, renderIfChanged and renderWrapped: the visible cells of the map and the
// wall frame around it, drawn again only when the picture can change, and while panning only
// where it does.
#include "Map.h"
#include "MapEditor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

void MapEditor::render(SDL_Surface* target, int32_t width, int32_t height) {
    painter.paint(map, *viewOffset, target, width, height);
}

bool MapEditor::FrameInputs::operator==(const FrameInputs& other) const {
    return target == other.target && width == other.width && height == other.height &&
           offsetX == other.offsetX && offsetY == other.offsetY && map == other.map &&
           mapWidth == other.mapWidth && mapHeight == other.mapHeight && wrapped == other.wrapped &&
           visibleCells == other.visibleCells;
}

void MapEditor::gatherInputs(SDL_Surface* target, int32_t width, int32_t height, bool wrapped) {
    FrameInputs& inputs = nextFrame;
    inputs.target = target;
    inputs.width = width;
    inputs.height = height;
    inputs.offsetX = viewOffset->x;
    inputs.offsetY = viewOffset->y;
    inputs.map = map;
    inputs.wrapped = wrapped;
    inputs.visibleCells.clear();
    inputs.firstColumn = inputs.endColumn = inputs.firstRow = inputs.endRow = 0;
    if (map == nullptr)
        return;
    inputs.mapWidth = map->width;
    inputs.mapHeight = map->height;
    // None when the view is off the map.
    const CellRange range = cellsToDraw(*map, *viewOffset, width, height);
    inputs.firstColumn = std::max(range.firstColumn, 0);
    inputs.endColumn = std::max(std::min<int32_t>(range.endColumn, map->width), inputs.firstColumn);
    inputs.firstRow = std::max(range.firstRow, 0);
    inputs.endRow = std::max(std::min<int32_t>(range.endRow, map->height), inputs.firstRow);
    for (int32_t c = inputs.firstColumn; c < inputs.endColumn; ++c) {
        const int32_t* column = map->cells[c].data();
        inputs.visibleCells.insert(inputs.visibleCells.end(), column + inputs.firstRow,
                                   column + inputs.endRow);
    }
}

bool MapEditor::renderIfChanged(SDL_Surface* target, int32_t width, int32_t height) {
    gatherInputs(target, width, height, false);
    if (frameRendered && nextFrame == renderedFrame)
        return false;
    render(target, width, height);
    std::swap(renderedFrame, nextFrame); // both keep their buffers: no allocation next time
    frameRendered = true;
    frameWrapped = false;
    origin = {};
    return true;
}

namespace {

int64_t wrap(int64_t value, int64_t side) {
    const int64_t rest = value % side;
    return rest < 0 ? rest + side : rest;
}

// Whether the map pixels of a view `side` pixels long at `offset`, and the offsets that place
// them in a target `targetSide` long, stay in the 32-bit range without wrapping around it:
// only then do they keep their place in a wrapped target.
bool withinRange(int32_t offset, int32_t side, int32_t targetSide) {
    return int64_t(offset) + side <= std::numeric_limits<int32_t>::max() &&
           int64_t(offset) - targetSide >= std::numeric_limits<int32_t>::min();
}

} // namespace

bool MapEditor::canScroll() const {
    const FrameInputs& last = renderedFrame;
    const FrameInputs& next = nextFrame;
    if (!frameRendered || !frameWrapped || next.map == nullptr || last.target != next.target ||
        last.width != next.width || last.height != next.height || last.map != next.map ||
        last.mapWidth != next.mapWidth || last.mapHeight != next.mapHeight)
        return false;
    // A move as large as the view leaves nothing in view to keep.
    if (std::llabs(int64_t(next.offsetX) - last.offsetX) >= next.width ||
        std::llabs(int64_t(next.offsetY) - last.offsetY) >= next.height)
        return false;
    // The cells in view in both frames must be those drawn last time.
    const int32_t lastRows = last.endRow - last.firstRow, nextRows = next.endRow - next.firstRow;
    for (int32_t c = std::max(last.firstColumn, next.firstColumn),
                 end = std::min(last.endColumn, next.endColumn);
         c < end; ++c) {
        const int32_t firstRow = std::max(last.firstRow, next.firstRow);
        const int32_t endRow = std::min(last.endRow, next.endRow);
        if (firstRow >= endRow)
            break;
        const int32_t* before = &last.visibleCells[size_t(c - last.firstColumn) * lastRows +
                                                   (firstRow - last.firstRow)];
        const int32_t* now = &next.visibleCells[size_t(c - next.firstColumn) * nextRows +
                                                (firstRow - next.firstRow)];
        if (!std::equal(before, before + (endRow - firstRow), now))
            return false;
    }
    return true;
}

bool MapEditor::paintWrapped(SDL_Surface* target, int64_t left, int64_t top, int64_t right,
                             int64_t bottom) {
    // The rectangle is no larger than the target: it wraps at most once in each direction,
    // into at most four pieces, each drawn as a view whose offset puts its map pixels there.
    const int64_t side[2] = {target->w, target->h};
    const int64_t from[2] = {left, top}, to[2] = {right, bottom};
    int64_t pieceStart[2][2], pieceEnd[2][2], pieceMap[2][2];
    int pieces[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if (from[axis] >= to[axis])
            return true;
        const int64_t start = wrap(from[axis], side[axis]);
        const int64_t length = to[axis] - from[axis];
        pieceStart[axis][0] = start;
        pieceEnd[axis][0] = std::min(side[axis], start + length);
        pieceMap[axis][0] = from[axis];
        pieces[axis] = 1;
        if (start + length > side[axis]) {
            pieceStart[axis][1] = 0;
            pieceEnd[axis][1] = start + length - side[axis];
            pieceMap[axis][1] = from[axis] + (side[axis] - start);
            pieces[axis] = 2;
        }
    }
    for (int i = 0; i < pieces[0]; ++i)
        for (int j = 0; j < pieces[1]; ++j) {
            const ViewOffset offset = {int32_t(pieceMap[0][i] - pieceStart[0][i]),
                                       int32_t(pieceMap[1][j] - pieceStart[1][j])};
            const PixelArea area = {int32_t(pieceStart[0][i]), int32_t(pieceStart[1][j]),
                                    int32_t(pieceEnd[0][i]), int32_t(pieceEnd[1][j])};
            if (!painter.paintArea(*map, offset, target, area))
                return false;
        }
    return true;
}

bool MapEditor::renderWrappedFrame(SDL_Surface* target) {
    const FrameInputs& next = nextFrame;
    if (map == nullptr || next.width > target->w || next.height > target->h ||
        !withinRange(next.offsetX, next.width, target->w) ||
        !withinRange(next.offsetY, next.height, target->h))
        return false;
    const int64_t left = next.offsetX, top = next.offsetY;
    const int64_t right = left + next.width, bottom = top + next.height;
    if (canScroll()) {
        // Only what comes into view: the columns beside the last view, then the rows above or
        // below it within the columns that both views share.
        const int64_t lastLeft = renderedFrame.offsetX, lastTop = renderedFrame.offsetY;
        const int64_t lastRight = lastLeft + next.width, lastBottom = lastTop + next.height;
        const int64_t keptLeft = std::max(left, lastLeft), keptRight = std::min(right, lastRight);
        if (!paintWrapped(target, left, top, keptLeft, bottom) ||
            !paintWrapped(target, keptRight, top, right, bottom) ||
            !paintWrapped(target, keptLeft, top, keptRight,
                          std::max(top, std::min(bottom, lastTop))) ||
            !paintWrapped(target, keptLeft, std::min(bottom, std::max(top, lastBottom)), keptRight,
                          bottom))
            return false;
    } else if (!paintWrapped(target, left, top, right, bottom)) {
        return false;
    }
    origin = {int32_t(wrap(left, target->w)), int32_t(wrap(top, target->h))};
    return true;
}

bool MapEditor::renderWrapped(SDL_Surface* target, int32_t width, int32_t height) {
    gatherInputs(target, width, height, true);
    if (frameRendered && nextFrame == renderedFrame)
        return false;
    frameWrapped = renderWrappedFrame(target);
    if (!frameWrapped) {
        render(target, width, height);
        origin = {};
    }
    std::swap(renderedFrame, nextFrame); // both keep their buffers: no allocation next time
    frameRendered = true;
    return true;
}

// The record knows the target only by its address, which a new surface may happen to share with
// the old one, so whoever replaces the surface has to call this.
void MapEditor::forgetRenderedFrame() {
    frameRendered = false;
}
