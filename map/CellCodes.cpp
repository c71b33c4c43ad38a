/*
 * Turns cell values into text codes and back. A value is the index into one list of codes, and
 * both lookup tables are filled from that list in ascending order, so a shared code reads back as
 * its lowest value. Each table is built on first use, then reused.
 */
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

OneProbeTable::OneProbeTable(const Entry* entries, size_t count) {
    // Odd multipliers are tried in turn until no two numbers share a slot; few are tried.
    for (uint64_t multiplier = 0x9E3779B97F4A7C15u;; multiplier += 2) {
        multiplier_ = multiplier;
        // A failed multiplier leaves entries behind, so each try starts from cleared slots.
        for (size_t slot = 0; slot < kSlots; ++slot) {
            keys_[slot] = ~uint64_t(0);
            values_[slot] = -1;
        }
        bool apart = true;
        for (size_t i = 0; i < count && apart; ++i) {
            const size_t slot = size_t((entries[i].key * multiplier_) >> kShift);
            if (keys_[slot] == ~uint64_t(0)) {
                keys_[slot] = entries[i].key;
                values_[slot] = entries[i].value;
            } else {
                // Equal numbers share a slot under every multiplier, so a repeat must pass or the
                // search would never end: "Diam" keeps 2 and drops 25 to 29.
                apart = keys_[slot] == entries[i].key; // the first entry stays
            }
        }
        if (apart)
            return;
    }
}

namespace {

// Every code's entry, lowest value first, made by `keyOf(code, value)`.
template <typename KeyOf> OneProbeTable tableOfCodes(KeyOf keyOf) {
    OneProbeTable::Entry entries[kCellValueCount];
    for (int32_t value = 0; value < kCellValueCount; ++value)
        entries[value] = {keyOf(kCodes[value]), value};
    return OneProbeTable(entries, kCellValueCount);
}

} // namespace

const OneProbeTable& cellCodeTable() {
    static const OneProbeTable table =
        tableOfCodes([](const char* code) { return CellCodeKeys::keyOf(code, std::strlen(code)); });
    return table;
}

const OneProbeTable& paddedCellTable() {
    static const OneProbeTable table = tableOfCodes([](const char* code) {
        char padded[8];
        const size_t length = std::strlen(code);
        // "Stone" becomes two spaces, the code and the comma; a code over 7 bytes would make 7 -
        // length wrap round.
        std::memset(padded, ' ', 7 - length);
        std::memcpy(padded + 7 - length, code, length);
        padded[7] = ',';
        return CellCodeKeys::wordAt(padded);
    });
    return table;
}

int32_t cellValueOfCode(const char* code, size_t length) {
    // An eighth byte would mix with the length in the key's top byte.
    if (length > CellCodeKeys::kLongestCode)
        return -1;
    return cellCodeTable().valueOf(CellCodeKeys::keyOf(code, length));
}

int32_t randomDiamond() {
    // The span is 29 - 25 + 1 = 5, so a draw of 13 gives 25 + 3 = 28.
    return kFirstDiamondCell + std::rand() % (kLastDiamondCell - kFirstDiamondCell + 1);
}
