/*
 * Translates cell values to text codes and back through one table indexed by value. The way back
 * is lossy: 25 to 29 all give "Diam", which the upward search finds first at 2.
 */
#include "CellCodes.h"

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

int32_t cellValueOfCode(const char* code, size_t length) {
    // Called once per cell of a loaded map: compare lengths before bytes.
    static const struct Lengths {
        size_t of[kCellValueCount];
        Lengths() {
            for (int value = 0; value < kCellValueCount; ++value)
                of[value] = std::strlen(kCodes[value]);
        }
    } lengths;
    // A length of 0 matches the empty code, so it gives 0, not -1.
    for (int32_t value = 0; value < kCellValueCount; ++value) {
        if (lengths.of[value] == length && std::memcmp(kCodes[value], code, length) == 0)
            return value;
    }
    return -1;
}

int32_t randomDiamond() {
    // The remainder is 0 to 4: a draw of 7 gives 25 + 2 = 27.
    return kFirstDiamondCell + std::rand() % (kLastDiamondCell - kFirstDiamondCell + 1);
}
