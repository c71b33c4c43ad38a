#include "DataTextCells.h"
#include "CellCodeTable.h"
#include "CellCodes.h"
#include "Map.h"
#include "MapFileReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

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

namespace {

// The bytes from `body` to the '<' that ends them, read by the cell parse's steps; offsets
// count from `text`, the start of the parsed text.
class TextScan {
public:
    TextScan(const char* body, const char* text, const uint8_t* of)
        : p(body), text_(text), of_(of) {}

    uint8_t classHere() const { return of_[static_cast<unsigned char>(*p)]; }
    size_t offset() const { return size_t(p - text_); }
    // The same, except in white space that runs to the end: TinyXML drops it, so that what
    // starts there starts at the end.
    size_t offsetPastTrailingBlanks() const {
        const char* q = p;
        while (of_[static_cast<unsigned char>(*q)] == kBlank)
            ++q;
        return of_[static_cast<unsigned char>(*q)] == kEnd ? size_t(q - text_) : offset();
    }
    // Past a run of white space, if one starts here; returns the class of what follows it.
    uint8_t skipBlanks() {
        while (classHere() == kBlank)
            ++p;
        return classHere();
    }
    // To the next '"' (true) or the end (false).
    bool seekQuote() {
        for (;;) {
            const uint8_t c = classHere();
            if (c == kQuote)
                return true;
            if (c == kEnd)
                return false;
            ++p;
        }
    }
    // To the end of the row, '"' or the end, counting its commas; when `extraAfter` of them
    // are passed (0: at once), `extra` gets where the next cell's code starts.
    size_t commasToRowEnd(size_t extraAfter, size_t& extra) {
        size_t commas = 0;
        if (extraAfter == 0) {
            skipBlanks();
            extra = offset();
        }
        for (;;) {
            const uint8_t c = classHere();
            if (c == kQuote || c == kEnd)
                return commas;
            ++p;
            if (c == kComma && ++commas == extraAfter) {
                skipBlanks();
                extra = offset();
            }
        }
    }

    const char* p;

private:
    const char* const text_;
    const uint8_t* const of_;
};

} // namespace

void readObservedDataTextCells(const char* text, const char* body, const char* end,
                               const char* readable, size_t width, size_t height, uint8_t* cells,
                               MapFileObserver& observer, GatewayCellReading* gatewayCell,
                               std::string& gatewayCode) {
    (void)end; // the scan stops at its '<'
    const ByteClasses classes;
    const uint8_t* const of = classes.of;
    const OneProbeTable& codes = cellCodeTable();
    const OneProbeTable& paddedCells = paddedCellTable();
    TextScan scan(body, text, of);
    // A code with white space inside, as the condensed text gives it; the gateway's own copy
    // lives until the observer is told of it.
    std::string spacedCode;
    bool gatewayRowFound = false;
    if (gatewayCell != nullptr)
        gatewayCell->inText = true;
    for (size_t y = 0; scan.seekQuote(); ++y) {
        ++scan.p; // the row's opening quote
        const size_t rowStart = scan.offsetPastTrailingBlanks();
        const bool gatewayRow = gatewayCell != nullptr && gatewayCell->row == y;
        gatewayRowFound = gatewayRowFound || gatewayRow;
        bool gatewayGiven = false;
        size_t count = 0;
        size_t extra = 0;
        bool extraFound = false;
        if (y < height) {
            uint8_t* const row = cells + y * width;
            uint8_t last = kComma;
            size_t x = 0;
            for (; x < width && last == kComma; ++x) {
                const bool gatewayHere = gatewayRow && gatewayCell->column == x;
                if (!gatewayHere && readable - scan.p >= 8) {
                    const uint64_t word = CellCodeKeys::wordAt(scan.p);
                    const int32_t value = paddedCells.valueOf(word);
                    if (value >= 0) {
                        if (value > 0)
                            row[x] = static_cast<uint8_t>(value);
                        scan.p += 8;
                        continue;
                    }
                }
                scan.skipBlanks();
                const char* code = scan.p;
                const size_t codeOffset = scan.offset();
                while (scan.classHere() == kPlain)
                    ++scan.p;
                size_t length = size_t(scan.p - code);
                last = scan.classHere();
                bool spaced = false;
                if (last == kBlank) {
                    last = scan.skipBlanks();
                    if (last == kPlain) {
                        spaced = true;
                        spacedCode.assign(code, length);
                        while (last == kPlain) {
                            spacedCode += ' ';
                            while (scan.classHere() == kPlain)
                                spacedCode += *scan.p++;
                            last = scan.classHere();
                            if (last == kBlank)
                                last = scan.skipBlanks();
                        }
                        code = spacedCode.data();
                        length = spacedCode.size();
                    }
                }
                int32_t value = -1;
                if (!spaced && length <= CellCodeKeys::kLongestCode) {
                    const uint64_t key = readable - code >= 8
                                             ? CellCodeKeys::keyOfReadable(code, length)
                                             : CellCodeKeys::keyOf(code, length);
                    value = codes.valueOf(key);
                }
                if (value > 0)
                    row[x] = static_cast<uint8_t>(value);
                else if (value < 0)
                    observer.unknownCode({y, x, codeOffset, code, length});
                if (gatewayHere) {
                    gatewayGiven = true;
                    gatewayCode.assign(code, length);
                    gatewayCell->given = true;
                    gatewayCell->code = gatewayCode.data();
                    gatewayCell->length = length;
                    gatewayCell->value = value;
                    gatewayCell->offset = codeOffset;
                }
                if (last == kComma)
                    ++scan.p;
            }
            if (last == kComma) {
                // Every cell of the map's width and a comma: the rest lies beyond it.
                count = width + 1 + scan.commasToRowEnd(0, extra);
                extraFound = true;
            } else {
                count = x; // the last cell read, and nothing after it
            }
        } else {
            count = 1 + scan.commasToRowEnd(width, extra);
            extraFound = count > width;
        }
        const size_t rowEnd = scan.offset();
        if (rowEnd == rowStart) {
            count = 0;
            extraFound = false;
        }
        if (gatewayRow && !gatewayGiven)
            gatewayCell->offset = rowEnd;
        observer.rowRead({y, count, rowStart, rowEnd, extraFound ? extra : rowEnd});
        if (scan.classHere() == kEnd)
            break;
        ++scan.p; // the closing quote
    }
    // Its row is missing: the end of the text, where the scan stopped.
    if (gatewayCell != nullptr && !gatewayRowFound)
        gatewayCell->offset = scan.offset();
}
