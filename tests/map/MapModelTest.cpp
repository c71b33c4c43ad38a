/*
 * Checks the in-memory map: its defaults, resizing and copying. The resize and copy tests number
 * the cells by position first, so that a lost or misplaced cell shows in the comparison. Cells are
 * indexed by column, then row.
 */
#include "Map.h"

#include <gtest/gtest.h>

namespace {
// Fills cell (x, y) with a value that tells where it came from.
void numberCells(Map& map) {
    // The map must already have its size, as cells are assigned by index. Swapped axes show: (1,
    // 2) gets 9, (2, 1) gets 15.
    for (int x = 0; x < map.width; ++x)
        for (int y = 0; y < map.height; ++y)
            map.cells[x][y] = (x * 7 + y) % 30;
}
} // namespace

TEST(MapModel, NewMapIsEmpty) {
    Map map;
    EXPECT_TRUE(map.cells.empty());
    EXPECT_EQ(map.width, 0);
    EXPECT_EQ(map.height, 0);
    EXPECT_EQ(map.name, "");
    EXPECT_EQ(map.diamondGoal, 0);
    EXPECT_EQ(map.gatewayX, 0);
    EXPECT_EQ(map.gatewayY, 0);
    EXPECT_EQ(map.readOnly, 1);
    Map other;
    other = map;
    EXPECT_EQ(other.width, 0);
}

TEST(MapModel, ResizeKeepsTheTopLeftContent) {
    // From 3x10 to 10x3, only columns 0 to 2 of rows 0 to 2 survive; the rest is 0.
    struct Case {
        uint16_t fromW, fromH, toW, toH;
    } cases[] = {{0, 0, 30, 20}, {2, 2, 3, 3}, {4, 3, 2, 2}, {3, 10, 10, 3},
                 {5, 5, 0, 5},   {5, 5, 5, 0}, {4, 4, 4, 4}};
    for (const Case& c : cases) {
        Map map;
        map.resize(c.fromW, c.fromH);
        numberCells(map);
        Map before = map;
        map.resize(c.toW, c.toH);
        ASSERT_EQ(map.width, c.toW);
        ASSERT_EQ(map.height, c.toH);
        // A wrong size stops the test before the loop indexes past the end.
        ASSERT_EQ(map.cells.size(), c.toW);
        for (int x = 0; x < c.toW; ++x) {
            ASSERT_EQ(map.cells[x].size(), c.toH);
            for (int y = 0; y < c.toH; ++y) {
                int32_t expected = (x < c.fromW && y < c.fromH) ? before.cells[x][y] : 0;
                EXPECT_EQ(map.cells[x][y], expected) << x << "," << y;
            }
        }
    }
}

TEST(MapModel, CopiesAreDeepAndComplete) {
    Map source;
    source.resize(3, 10);
    numberCells(source);
    source.name = "Grotte";
    source.diamondGoal = 12;
    source.gatewayX = 2;
    source.gatewayY = 9;
    source.readOnly = 0;

    Map assigned;
    assigned.resize(1, 1);
    // Differs from the source's 2, so the assignment has to overwrite it.
    assigned.gatewayX = 5;
    assigned = source;
    Map constructed(source);
    // Changed once both copies exist: they must still hold 12 here, not 29.
    source.cells[1][5] = 29;
    source.name = "changed";
    for (const Map* copy : {&assigned, &constructed}) {
        EXPECT_EQ(copy->name, "Grotte");
        EXPECT_EQ(copy->width, 3);
        EXPECT_EQ(copy->height, 10);
        EXPECT_EQ(copy->diamondGoal, 12);
        EXPECT_EQ(copy->gatewayX, 2);
        EXPECT_EQ(copy->gatewayY, 9);
        EXPECT_EQ(copy->readOnly, 0);
        EXPECT_EQ(copy->cells[1][5], (1 * 7 + 5) % 30);
        EXPECT_EQ(copy->cells[2][9], (2 * 7 + 9) % 30);
    }
}
