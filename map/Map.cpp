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
    if (this != &other) {
        Map copy(other);
        swap(copy);
    }
    return *this;
}

void Map::swap(Map& other) noexcept {
    cells.swap(other.cells);
    name.swap(other.name);
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(diamondGoal, other.diamondGoal);
    std::swap(gatewayX, other.gatewayX);
    std::swap(gatewayY, other.gatewayY);
    std::swap(readOnly, other.readOnly);
}

void Map::resize(uint16_t newWidth, uint16_t newHeight) {
    std::vector<Column> grid = resizedGrid(cells, height, newWidth, newHeight);
    cells.swap(grid);
    width = newWidth;
    height = newHeight;
}
