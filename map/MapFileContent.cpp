#include "MapFileContent.h"
#include "CellCodes.h"
#include "Map.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Rows are gathered into pieces of about this size before they go to the file.
constexpr size_t kPieceSize = size_t(1) << 16;

} // namespace

void MapFileContent::split() const {
    if (split_)
        return;
    std::string skeleton = mapFileSkeleton(map_);
    const std::string marked = std::string("<Data>") + kDataMark + "</Data>";
    const size_t at = skeleton.find(marked) + std::strlen("<Data>");
    tail_ = skeleton.substr(at + std::strlen(kDataMark));
    skeleton.resize(at);
    head_ = std::move(skeleton);
    split_ = true;
}

// Map::dataText's length: a line feed and a quote, then the padded codes and their commas,
// then a quote for each row; one line feed after the last.
uint64_t MapFileContent::dataSize() const {
    const uint64_t width = map_.width;
    const uint64_t row = 2 + width * kCellCodeWidth + (width > 0 ? width - 1 : 0) + 1;
    return uint64_t(map_.height) * row + 1;
}

uint64_t MapFileContent::size() const {
    split();
    return head_.size() + dataSize() + tail_.size();
}

namespace {

// Each cell as it is written: its code padded to kCellCodeWidth, then the comma that follows
// every cell but a row's last (whose byte becomes the closing quote).
constexpr size_t kCellBytes = kCellCodeWidth + 1;
struct PaddedCodes {
    char of[kCellValueCount][kCellBytes];
    PaddedCodes() {
        for (int32_t value = 0; value < kCellValueCount; ++value) {
            const char* code = cellCode(value);
            const size_t length = std::strlen(code);
            std::memset(of[value], ' ', kCellCodeWidth - length);
            std::memcpy(of[value] + kCellCodeWidth - length, code, length);
            of[value][kCellCodeWidth] = ',';
        }
    }
};

// Rows formatted together: the grid is kept column by column, so a block of rows is read a
// column at a time (one cache line from each column) rather than one cell per column a row.
constexpr size_t kBlockRows = 16;

// Rows `first` and on of the grid, row after row into `block`; the count known here, so that
// the copy of each column's part is unrolled.
template <size_t kRows> void transposeRows(const Map& map, size_t first, int32_t* block) {
    const size_t width = map.width;
    for (size_t x = 0; x < width; ++x) {
        const int32_t* column = map.cells[x].data() + first;
        for (size_t r = 0; r < kRows; ++r)
            block[r * width + x] = column[r];
    }
}

} // namespace

int MapFileContent::writeTo(ByteSink& sink) const {
    split();
    static const PaddedCodes padded;
    const size_t width = map_.width;
    const size_t height = map_.height;
    // At most: the last comma becomes the closing quote, which an empty row adds.
    const size_t rowLength = 3 + width * kCellBytes;
    std::vector<int32_t> block(width * kBlockRows);
    // Made once, large enough for the head, a piece, a block of rows and the tail, or for
    // the whole file when it is smaller: rows are formatted straight into it.
    std::vector<char> buffer(std::min<uint64_t>(
        size(), head_.size() + kPieceSize + kBlockRows * rowLength + 1 + tail_.size()));
    char* const piece = buffer.data();
    char* out = std::copy(head_.begin(), head_.end(), piece); // a small map: one write
    for (size_t first = 0; first < height; first += kBlockRows) {
        const size_t rows = std::min(kBlockRows, height - first);
        if (rows == kBlockRows) {
            transposeRows<kBlockRows>(map_, first, block.data());
        } else {
            for (size_t x = 0; x < width; ++x) {
                const int32_t* column = map_.cells[x].data() + first;
                for (size_t r = 0; r < rows; ++r)
                    block[r * width + x] = column[r];
            }
        }
        for (size_t r = 0; r < rows; ++r) {
            const int32_t* cells = block.data() + r * width;
            *out++ = '\n';
            *out++ = '"';
            for (size_t x = 0; x < width; ++x, out += kCellBytes)
                std::memcpy(out, padded.of[cells[x]], kCellBytes);
            if (width == 0)
                *out++ = '"';
            else
                out[-1] = '"';
        }
        if (size_t(out - piece) >= kPieceSize) {
            if (const int error = sink.write(piece, size_t(out - piece)))
                return error;
            out = piece;
        }
    }
    *out++ = '\n';
    out = std::copy(tail_.begin(), tail_.end(), out);
    return sink.write(piece, size_t(out - piece));
}
