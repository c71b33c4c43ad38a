// MapEditor::render and renderIfChanged: the visible cells of the map and the wall frame
// around it, drawn again only when the picture can change.
#include "Map.h"
#include "MapEditor.h"

#include <algorithm>
#include <cstdint>

void MapEditor::render(SDL_Surface* target, int32_t width, int32_t height) {
    painter.paint(map, *viewOffset, target, width, height);
}

bool MapEditor::FrameInputs::operator==(const FrameInputs& other) const {
    return target == other.target && width == other.width && height == other.height &&
           offsetX == other.offsetX && offsetY == other.offsetY && map == other.map &&
           mapWidth == other.mapWidth && mapHeight == other.mapHeight &&
           visibleCells == other.visibleCells;
}

bool MapEditor::renderIfChanged(SDL_Surface* target, int32_t width, int32_t height) {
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
        const CellRange range = cellsToDraw(*map, *viewOffset, width, height);
        const int32_t firstColumn = std::max(range.firstColumn, 0);
        const int32_t endColumn = std::min<int32_t>(range.endColumn, map->width);
        const int32_t firstRow = std::max(range.firstRow, 0);
        const int32_t endRow = std::min<int32_t>(range.endRow, map->height);
        for (int32_t c = firstColumn; c < endColumn && firstRow < endRow; ++c) {
            const int32_t* column = map->cells[c].data();
            inputs.visibleCells.insert(inputs.visibleCells.end(), column + firstRow,
                                       column + endRow);
        }
    }
    if (frameRendered && inputs == renderedFrame)
        return false;
    render(target, width, height);
    std::swap(renderedFrame, nextFrame); // both keep their buffers: no allocation next time
    frameRendered = true;
    return true;
}

void MapEditor::forgetRenderedFrame() {
    frameRendered = false;
}
