// The text code of each cell value in map files, and the reverse lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kCellValueCount = 30;

// Cell values with a meaning of their own.
enum CellValue : int32_t {
    kEmptyCell = 0,
    kDirtCell = 1,
    kRandomDiamondBrush = 2,
    kAvatarCell = 5,
    kFirstDiamondCell = 25,
};

// Code written for a value 0 to 29 (no range check: cells only hold such values).
const char* cellCode(int32_t value);

// Lowest value whose code equals the given bytes exactly, or -1 when none does.
int32_t cellValueOfCode(const char* code, size_t length);
inline int32_t cellValueOfCode(const std::string& code) {
    return cellValueOfCode(code.data(), code.size());
}

// A diamond of random colour, 25 to 29, drawn from the C library's generator.
int32_t randomDiamond();
