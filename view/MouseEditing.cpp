// MapEditor's editing operations: brush, tool, and painting and panning with the mouse.
#include "CellCodes.h"
#include "Map.h"
#include "MapEditor.h"
#include "TileImages.h"

#include <iostream>

namespace {
int32_t floorDivide(int32_t a, int32_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
// The offset has no bounds: like any fixed-width counter it wraps rather than overflows.
int32_t wrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
} // namespace

void MapEditor::setBrush(int32_t value) {
    std::cout << "brush " << value << " selected" << std::endl;
    brush = value;
}

void MapEditor::setTool(int32_t index) {
    std::cout << "tool " << index << " selected" << std::endl;
    tool = index;
}

void MapEditor::applyMouse(const int16_t* position, bool left, bool right) {
    if (map == nullptr)
        return;
    const int16_t x = position[0], y = position[1];
    std::cout << "mouse : " << x << ", " << y << (left ? " left" : "") << (right ? " right" : "")
              << std::endl;

    const int32_t column = floorDivide(wrappingAdd(viewOffset->x, x), kTileSize);
    const int32_t row = floorDivide(wrappingAdd(viewOffset->y, y), kTileSize);
    if (left && tool == kBrushTool && column >= 0 && column < map->width && row >= 0 &&
        row < map->height) {
        int32_t& cell = map->cells[column][row];
        if (brush != kRandomDiamondBrush)
            cell = brush;
        else if (cell <= 24)
            cell = randomDiamond();
    }
    if (right && lastMouseX != -1) {
        viewOffset->x = wrappingAdd(viewOffset->x, lastMouseX - x);
        viewOffset->y = wrappingAdd(viewOffset->y, lastMouseY - y);
    }
    lastMouseX = x;
    lastMouseY = y;
}
