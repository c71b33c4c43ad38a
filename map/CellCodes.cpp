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

namespace {

constexpr size_t kLongestCode = 7; // "Avatar1"

// A code of up to 7 bytes as one number: its bytes, and its length in the top byte.
uint64_t codeKey(const char* code, size_t length) {
    uint64_t key = uint64_t(length) << 56;
    for (size_t i = 0; i < length; ++i)
        key |= uint64_t(static_cast<unsigned char>(code[i])) << (8 * i);
    return key;
}

// Every distinct code with the lowest value it has, in a small open-addressed table: the
// lookup runs once per cell of a loaded map.
class CodeTable {
public:
    CodeTable() {
        for (int32_t value = kCellValueCount - 1; value >= 0; --value) {
            const uint64_t key = codeKey(kCodes[value], std::strlen(kCodes[value]));
            size_t slot = slotOf(key);
            while (values_[slot] >= 0 && keys_[slot] != key)
                slot = (slot + 1) % kSlots;
            keys_[slot] = key; // the lowest value is written last
            values_[slot] = value;
        }
    }
    int32_t valueOf(uint64_t key) const {
        for (size_t slot = slotOf(key); values_[slot] >= 0; slot = (slot + 1) % kSlots) {
            if (keys_[slot] == key)
                return values_[slot];
        }
        return -1;
    }

private:
    static constexpr size_t kSlots = 64; // over twice the codes: short probes
    static size_t slotOf(uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15u) >> 58); }
    uint64_t keys_[kSlots] = {};
    int32_t values_[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

} // namespace

int32_t cellValueOfCode(const char* code, size_t length) {
    static const CodeTable table;
    if (length > kLongestCode)
        return -1;
    return table.valueOf(codeKey(code, length));
}

int32_t randomDiamond() {
    return kFirstDiamondCell + std::rand() % (kLastDiamondCell - kFirstDiamondCell + 1);
}
