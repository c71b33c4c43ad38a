#include "ViewGeometry.h"

#include <climits>
#include <gtest/gtest.h>

// Cells are found by rounding down: map pixel -49 lies in cell -2, where plain division would give
// -1.
TEST(ViewGeometry, PixelsFallInTheCellsThatCoverThem) {
    struct Case {
        int32_t offset, pixel, cell;
    } cases[] = {
        {0, 0, 0},
        {0, 47, 0},
        {0, 48, 1},
        {30, 17, 0},
        {30, 18, 1},
        {0, -1, -1},
        {-48, 0, -1},
        {-49, 0, -2},
        {-10, 5, -1},
        {100, -100, 0},
        {INT_MAX, 1, INT_MIN / 48 - 1}, // wraps to INT_MIN, then rounds down
        {INT_MIN, -1, INT_MAX / 48},    // wraps to INT_MAX
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellAtPixel(c.offset, c.pixel), c.cell) << c.offset << " + " << c.pixel;
}

// The pixel a cell starts at falls in that cell, and the one before it in the cell before.
TEST(ViewGeometry, CellsStartWhereTheirFirstPixelIs) {
    for (int32_t offset : {0, 30, -75, 4096 * 48}) {
        for (int32_t cell : {-1, 0, 1, 7, 4096}) {
            const int64_t edge = pixelOfCell(cell, offset);
            ASSERT_TRUE(edge > INT_MIN && edge < INT_MAX) << cell << " at offset " << offset;
            EXPECT_EQ(cellAtPixel(offset, int32_t(edge)), cell) << cell << " at offset " << offset;
            EXPECT_EQ(cellAtPixel(offset, int32_t(edge) - 1), cell - 1)
                << cell << " at offset " << offset;
        }
    }
}
