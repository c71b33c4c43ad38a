#include "DataTextCells.h"
#include "CellCodeTable.h"
#include "CellCodes.h"
#include "Map.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// What a byte is to the cell parse. White space is TinyXML's, which condenses every run of it
// into one space: a space that trim strips around a cell, and that no code holds.
enum ByteClass : uint8_t { kPlain, kBlank, kComma, kQuote, kEnd };

struct ByteClasses {
    uint8_t of[256];
    ByteClasses() {
        for (int c = 0; c < 256; ++c)
            of[c] = std::isspace(c) != 0 || c == '\n' || c == '\r' ? kBlank : kPlain;
        of[static_cast<unsigned char>(',')] = kComma;
        of[static_cast<unsigned char>('"')] = kQuote;
        of[static_cast<unsigned char>('<')] = kEnd;
    }
};

} // namespace

void readDataTextCells(const char* body, const char* end, const char* readable, size_t width,
                       size_t height, uint8_t* cells) {
    // Built on each call: the locale may have changed since the last one.
    const ByteClasses classes;
    const uint8_t* const of = classes.of;
    const OneProbeTable& codes = cellCodeTable();
    const OneProbeTable& paddedCells = paddedCellTable();
    // Every scan below stops at the '<' at `end`.
    const char* p = static_cast<const char*>(std::memchr(body, '"', size_t(end - body)));
    for (size_t y = 0; p != nullptr; ++y) {
        ++p; // the row's opening quote
        uint8_t last = kComma;
        if (y < height) {
            uint8_t* const row = cells + y * width;
            for (size_t x = 0; x < width && last == kComma; ++x) {
                if (readable - p >= 8) {
                    // The editor's own layout, 7 bytes and a comma, which hold no '<': one
                    // probe reads the cell as the steps below would.
                    const int32_t value = paddedCells.valueOf(CellCodeKeys::wordAt(p));
                    if (value >= 0) {
                        if (value > 0)
                            row[x] = static_cast<uint8_t>(value);
                        p += 8;
                        continue;
                    }
                }
                while (of[static_cast<unsigned char>(*p)] == kBlank)
                    ++p;
                const char* const code = p;
                while (of[static_cast<unsigned char>(*p)] == kPlain)
                    ++p;
                const size_t length = size_t(p - code);
                last = of[static_cast<unsigned char>(*p)];
                bool spaced = false;
                if (last == kBlank) {
                    while (of[static_cast<unsigned char>(*p)] == kBlank)
                        ++p;
                    last = of[static_cast<unsigned char>(*p)];
                    if (last == kPlain) {
                        // White space inside the cell: a space in its code, which none has.
                        spaced = true;
                        while (of[static_cast<unsigned char>(*p)] <= kBlank)
                            ++p;
                        last = of[static_cast<unsigned char>(*p)];
                    }
                }
                if (!spaced && length <= CellCodeKeys::kLongestCode) {
                    const uint64_t key = readable - code >= 8
                                             ? CellCodeKeys::keyOfReadable(code, length)
                                             : CellCodeKeys::keyOf(code, length);
                    const int32_t value = codes.valueOf(key);
                    if (value > 0)
                        row[x] = static_cast<uint8_t>(value);
                }
                if (last == kComma)
                    ++p;
            }
        }
        // The rest of the row, beyond the grid, up to its closing quote.
        if (last == kComma) {
            p = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
            if (p == nullptr)
                return;
        } else if (last == kEnd) {
            return;
        }
        ++p; // the closing quote
        p = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
    }
}

void storeDataTextCells(uint8_t* cells, Map& map) {
    const size_t width = map.width;
    const size_t height = map.height;
    map.cells.assign(width, Map::Column(height, 0));
    // A block of rows at a time: its diamonds drawn row after row, as the text gives them,
    // then its cells stored a column at a time, each column's part one cache line.
    constexpr size_t kRows = 16;
    for (size_t first = 0; first < height; first += kRows) {
        const size_t rows = std::min(kRows, height - first);
        uint8_t* const block = cells + first * width;
        for (uint8_t *cell = block, *stop = block + rows * width; cell < stop; ++cell)
            if (*cell == kRandomDiamondBrush)
                *cell = static_cast<uint8_t>(randomDiamond());
        for (size_t x = 0; x < width; ++x) {
            int32_t* const column = map.cells[x].data() + first;
            for (size_t r = 0; r < rows; ++r)
                column[r] = block[r * width + x];
        }
    }
}
