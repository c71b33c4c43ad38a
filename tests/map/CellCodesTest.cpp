/*
 * Checks that cell values and their text codes convert both ways, and that random diamonds stay in
 * range and reach each colour.
 */
#include "CellCodes.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(CellCodes, LookupsFollowTheTable) {
    EXPECT_STREQ(cellCode(0), "");
    EXPECT_STREQ(cellCode(5), "Avatar1");
    EXPECT_STREQ(cellCode(21), "S1W2");
    EXPECT_STREQ(cellCode(27), "Diam");
    EXPECT_EQ(cellValueOfCode("Diam"), 2);
    EXPECT_EQ(cellValueOfCode("--"), 10);
    EXPECT_EQ(cellValueOfCode(""), 0);
    EXPECT_EQ(cellValueOfCode("S1W2"), 21);
    // Matching is exact: a change of case, a leading space, a shortened code or an extra character
    // gives -1.
    for (const char* unknown : {"diam", " Diam", "Avatar", "Avatar12", "X"})
        EXPECT_EQ(cellValueOfCode(unknown), -1) << unknown;
}

TEST(CellCodes, EveryValueReadsBackAsItsClass) {
    for (int32_t value = 0; value < kCellValueCount; ++value) {
        int32_t back = cellValueOfCode(cellCode(value));
        // Values that share a code read back as one representative: 27 gives "Diam", which reads
        // as 2.
        if (value == 2 || value >= 25)
            EXPECT_EQ(back, 2) << value;
        else if ((value >= 10 && value <= 15) || value == 18 || value == 19 || value == 23 ||
                 value == 24)
            EXPECT_EQ(back, 10) << value;
        else
            EXPECT_EQ(back, value) << value;
    }
}

TEST(CellCodes, RandomDiamondsCoverTheFiveColours) {
    std::srand(0);
    bool seen[5] = {};
    for (int i = 0; i < 200; ++i) {
        int32_t value = randomDiamond();
        // Fatal checks, because value - 25 indexes seen: 30 would write past its five entries.
        ASSERT_GE(value, 25);
        ASSERT_LE(value, 29);
        seen[value - 25] = true;
    }
    for (bool colour : seen)
        EXPECT_TRUE(colour);
}
