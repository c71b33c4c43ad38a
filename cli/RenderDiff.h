// "vortanel-map render --diff": the new map as render draws it, each cell that changed from
// the old map outlined in a colour that no tile holds, the other cells and the frame dimmed.
#pragma once

#include "Map.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Magenta: the farthest from every tile's pixels (the nearest, the violet diamond's, is
// about half the RGB cube's diagonal away), and from every dimmed one.
constexpr uint8_t kChangeOutline[3] = {255, 0, 255};
// Unchanged pixels keep this part of their brightness, out of 256.
constexpr unsigned kDimmedPart = 96;

// The cells of a map that changed, and how a picture of the map shows them.
class ChangeMarks {
public:
    ChangeMarks();

    void markChanged(uint16_t column, uint16_t row);
    // Cells of the frame (-1 or the map's side) never changed.
    bool changed(int32_t column, int32_t row) const;

    // The outline's width for cells of `cellSize` pixels.
    static int outlineWidth(int cellSize) { return cellSize >= 12 ? cellSize / 12 : 1; }

    // Marks row `y` of a picture of the map (`pixels` of three bytes, the frame included,
    // `cellSize` pixels a cell): in a changed cell, its outline; everywhere else, the pixels
    // dimmed.
    void markRow(int64_t y, int cellSize, uint8_t* rgb, int64_t pixels) const;

private:
    std::vector<bool> changed_; // a bit for every place a cell can have: 2 MiB
};

// Compares `oldFile` with `newFile` ("-": standard input) and loads the new map into `map`.
// Null when a map cannot be loaded (`errors` then says why).
std::unique_ptr<ChangeMarks> loadChanges(const std::string& oldFile, const std::string& newFile,
                                         Map& map, std::ostream& errors);
