// The lookup of a cell's code, run once per cell of a loaded map: a code of up to 7 bytes is
// one number, and a multiplier chosen when the table is built sends every distinct code's
// number to a slot of its own, so that one probe and one comparison answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CellCodeTable {
public:
    static constexpr size_t kLongestCode = 7; // "Avatar1"

    // A code of up to 7 bytes as one number: its bytes, and its length in the top byte.
    static uint64_t keyOf(const char* code, size_t length) {
        uint64_t key = uint64_t(length) << 56;
        for (size_t i = 0; i < length; ++i)
            key |= uint64_t(static_cast<unsigned char>(code[i])) << (8 * i);
        return key;
    }
    // The same number, where 8 bytes from `code` may be read.
    static uint64_t keyOfReadable(const char* code, size_t length) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        uint64_t word;
        std::memcpy(&word, code, sizeof word);
        return (word & ((uint64_t(1) << (8 * length)) - 1)) | uint64_t(length) << 56;
#else
        return keyOf(code, length);
#endif
    }

    static const CellCodeTable& instance();

    // The lowest value whose code has this number, or -1.
    int32_t valueOf(uint64_t key) const {
        const size_t slot = size_t((key * multiplier_) >> kShift);
        return keys_[slot] == key ? values_[slot] : -1;
    }

private:
    CellCodeTable();

    static constexpr unsigned kShift = 58;
    static constexpr size_t kSlots = size_t(1) << (64 - kShift);
    uint64_t multiplier_ = 0;
    uint64_t keys_[kSlots];
    int32_t values_[kSlots];
};
