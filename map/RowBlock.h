// Cells read row by row, stored into a grid kept column by column. Storing each cell as it
// comes touches one page per column for every row: on a wide map (4096 columns) that is one
// TLB miss per cell. A block of rows is gathered first and stored a column at a time.
#pragma once

#include "Map.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class RowBlock {
public:
    explicit RowBlock(Map& map) : map_(map), values_(kRows * size_t(map.width), kKeep) {}

    // Cell (x, y) gets `value`. Rows come in increasing order.
    void set(size_t x, size_t y, int32_t value) {
        if (y >= first_ + kRows) {
            store();
            first_ = y - y % kRows;
        }
        values_[(y - first_) * map_.width + x] = value;
    }
    // Stores what is gathered; to be called once the last row is read.
    void store() {
        const size_t width = map_.width;
        const size_t rows =
            std::min(kRows, size_t(map_.height) - std::min(first_, size_t(map_.height)));
        for (size_t x = 0; x < width; ++x) {
            int32_t* column = map_.cells[x].data() + first_;
            for (size_t r = 0; r < rows; ++r) {
                int32_t& value = values_[r * width + x];
                if (value != kKeep)
                    column[r] = value;
                value = kKeep;
            }
        }
    }

private:
    static constexpr size_t kRows = 16;
    static constexpr int32_t kKeep = -1; // the cell keeps its value
    Map& map_;
    std::vector<int32_t> values_;
    size_t first_ = 0;
};
