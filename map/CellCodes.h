// Cell values and their text codes in map files: the one vocabulary for what a cell holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Every value a cell can hold, 0 to 29. The values without a name (10 to 15, 18, 19, 23 and
// 24) are unused: they have the code "--" and no image.
enum CellValue : int32_t {
    kEmptyCell = 0,
    kDirtCell = 1,
    // A brush only: it paints, and a file's "Diam" loads as, a diamond of random colour.
    kRandomDiamondBrush = 2,
    kStoneCell = 3,
    kAmoebaCell = 4,
    kAvatarCell = 5,
    kFirstStoneWallCell = 6, // four stone walls
    kSecondStoneWallCell = kFirstStoneWallCell + 1,
    kThirdStoneWallCell = kFirstStoneWallCell + 2,
    kLastStoneWallCell = kFirstStoneWallCell + 3,
    kFirstUnusedCell = 10, // 10 to 15 have the code "--"
    kBlueMonsterCell = 16,
    kRedMonsterCell = 17,
    kFirstIndestructibleWallCell = 20,
    kSecondIndestructibleWallCell = kFirstIndestructibleWallCell + 1,
    kExitCell = 22,
    kFirstDiamondCell = 25, // five colours
    kBlueDiamondCell = kFirstDiamondCell,
    kGreenDiamondCell = kFirstDiamondCell + 1,
    kVioletDiamondCell = kFirstDiamondCell + 2,
    kRedDiamondCell = kFirstDiamondCell + 3,
    kYellowDiamondCell = kFirstDiamondCell + 4,
    kLastDiamondCell = kYellowDiamondCell,
};

// How many cell values there are: the size of every table indexed by a cell value.
constexpr int kCellValueCount = 30;
static_assert(kLastDiamondCell + 1 == kCellValueCount, "cell values run from 0 to 29");

inline bool isDiamondCell(int32_t value) {
    return value >= kFirstDiamondCell && value <= kLastDiamondCell;
}

// Code written for a value 0 to 29 (no range check: cells only hold such values).
const char* cellCode(int32_t value);

// Lowest value whose code equals the given bytes exactly, or -1 when none does.
int32_t cellValueOfCode(const char* code, size_t length);
inline int32_t cellValueOfCode(const std::string& code) {
    return cellValueOfCode(code.data(), code.size());
}

// A diamond of random colour, 25 to 29, drawn from the C library's generator.
int32_t randomDiamond();
