// MapEditor's editing operations: brush, tool, and painting and panning with the mouse.
#include "CellCodes.h"
#include "Map.h"
#include "MapEditor.h"
#include "ViewGeometry.h"

#include <iostream>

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

    // With an offset of -10 and x = 5 the sum is -5, which gives cell -1 and fails the bounds test
    // below; plain division would give column 0.
    const int32_t column = cellAtPixel(viewOffset->x, x);
    const int32_t row = cellAtPixel(viewOffset->y, y);
    if (left && tool == kBrushTool && column >= 0 && column < map->width && row >= 0 &&
        row < map->height) {
        int32_t& cell = map->cells[column][row];
        if (brush != kRandomDiamondBrush)
            cell = brush;
        else if (!isDiamondCell(cell)) // a diamond keeps its colour
            cell = randomDiamond();
    }
    // The offset moves against the mouse: going from x = 100 to 90 adds 10, so the map follows the
    // pointer. A stored x of -1 counts as no earlier position.
    if (right && lastMouseX != -1) {
        viewOffset->x = wrappingAdd(viewOffset->x, lastMouseX - x);
        viewOffset->y = wrappingAdd(viewOffset->y, lastMouseY - y);
    }
    // Stored whichever buttons are down, so a drag starts from the latest position instead of
    // jumping.
    lastMouseX = x;
    lastMouseY = y;
}
