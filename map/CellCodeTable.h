// The lookups of cells' codes, run once per cell of a loaded map: a code of up to 7 bytes is
// one number, and a multiplier chosen when a table is built sends every distinct number to a
// slot of its own, so that one probe and one comparison answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Numbers and their values, in a table of 128 slots found without collisions.
class OneProbeTable {
public:
    // For each number, the value of its first entry. An entry's number is never ~0.
    struct Entry {
        uint64_t key;
        int32_t value;
    };
    OneProbeTable(const Entry* entries, size_t count);

    // The value of this number, or -1.
    int32_t valueOf(uint64_t key) const {
        const size_t slot = size_t((key * multiplier_) >> kShift);
        return keys_[slot] == key ? values_[slot] : -1;
    }

private:
    static constexpr unsigned kShift = 57;
    static constexpr size_t kSlots = size_t(1) << (64 - kShift);
    uint64_t multiplier_ = 0;
    uint64_t keys_[kSlots];
    int32_t values_[kSlots];
};

namespace CellCodeKeys {

constexpr size_t kLongestCode = 7; // "Avatar1"

// A code of up to 7 bytes as one number: its bytes, and its length in the top byte.
inline uint64_t keyOf(const char* code, size_t length) {
    uint64_t key = uint64_t(length) << 56;
    for (size_t i = 0; i < length; ++i)
        key |= uint64_t(static_cast<unsigned char>(code[i])) << (8 * i);
    return key;
}

// 8 bytes as one number, the first in the lowest byte.
inline uint64_t wordAt(const char* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
#else
    uint64_t word = 0;
    for (size_t i = 0; i < 8; ++i)
        word |= uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return word;
#endif
}

// keyOf, where 8 bytes from `code` may be read.
inline uint64_t keyOfReadable(const char* code, size_t length) {
    return (wordAt(code) & ((uint64_t(1) << (8 * length)) - 1)) | uint64_t(length) << 56;
}

} // namespace CellCodeKeys

// Every code with the lowest value it has, by keyOf.
const OneProbeTable& cellCodeTable();
// A cell as the editor writes it: its code padded in front with spaces to 7 bytes, then a
// comma, as one number (wordAt), with the lowest value of its code.
const OneProbeTable& paddedCellTable();
