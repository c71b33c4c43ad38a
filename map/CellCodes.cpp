#include "CellCodes.h"
#include "CellCodeTable.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {
const std::array<const char*, kCellValueCount> kCodes = {
    "",     ".",    "Diam", "Stone", "Amoeba", "Avatar1", "StW1", "StW2", "StW3", "StW4",
    "--",   "--",   "--",   "--",    "--",     "--",      "M1",   "M2",   "--",   "--",
    "S1W1", "S1W2", "Exit", "--",    "--",     "Diam",    "Diam", "Diam", "Diam", "Diam",
};
} // namespace

const char* cellCode(int32_t value) {
    return kCodes[value];
}

CellCodeTable::CellCodeTable() {
    // Odd multipliers are tried in turn until no two codes share a slot; the first few do.
    for (uint64_t multiplier = 0x9E3779B97F4A7C15u;; multiplier += 2) {
        multiplier_ = multiplier;
        for (size_t slot = 0; slot < kSlots; ++slot) {
            keys_[slot] = ~uint64_t(0); // no code's number: its length byte would be 255
            values_[slot] = -1;
        }
        bool apart = true;
        // The lowest value is written last.
        for (int32_t value = kCellValueCount - 1; value >= 0 && apart; --value) {
            const uint64_t key = keyOf(kCodes[value], std::strlen(kCodes[value]));
            const size_t slot = size_t((key * multiplier_) >> kShift);
            apart = keys_[slot] == ~uint64_t(0) || keys_[slot] == key;
            keys_[slot] = key;
            values_[slot] = value;
        }
        if (apart)
            return;
    }
}

const CellCodeTable& CellCodeTable::instance() {
    static const CellCodeTable table;
    return table;
}

int32_t cellValueOfCode(const char* code, size_t length) {
    if (length > CellCodeTable::kLongestCode)
        return -1;
    return CellCodeTable::instance().valueOf(CellCodeTable::keyOf(code, length));
}

int32_t randomDiamond() {
    return kFirstDiamondCell + std::rand() % (kLastDiamondCell - kFirstDiamondCell + 1);
}
