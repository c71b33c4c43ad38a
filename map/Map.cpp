#include "Map.h"

#include <algorithm>
#include <utility>

namespace {
// A grid of the given size holding `old`'s cells where both overlap, 0 elsewhere.
std::vector<Map::Column> resizedGrid(const std::vector<Map::Column>& old, uint16_t oldHeight,
                                     uint16_t newWidth, uint16_t newHeight) {
    std::vector<Map::Column> grid(newWidth);
    const uint16_t keptRows = std::min(oldHeight, newHeight);
    for (size_t x = 0; x < newWidth; ++x) {
        grid[x].assign(newHeight, 0);
        if (x < old.size())
            std::copy_n(old[x].begin(), keptRows, grid[x].begin());
    }
    return grid;
}
} // namespace

Map& Map::operator=(const Map& other) {
    if (this != &other)
        *this = Map(other); // the copy may throw; the move that follows cannot
    return *this;
}

void Map::resize(uint16_t newWidth, uint16_t newHeight) {
    std::vector<Column> grid = resizedGrid(cells, height, newWidth, newHeight);
    cells.swap(grid);
    width = newWidth;
    height = newHeight;
}
