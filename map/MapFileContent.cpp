#include "MapFileContent.h"
#include "CellCodes.h"
#include "Map.h"

#include <cstring>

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

int MapFileContent::writeTo(ByteSink& sink) const {
    split();
    // The bytes of Map::dataText, row by row, each code taken ready padded.
    char padded[kCellValueCount][kCellCodeWidth];
    for (int32_t value = 0; value < kCellValueCount; ++value) {
        const char* code = cellCode(value);
        const size_t length = std::strlen(code);
        std::memset(padded[value], ' ', kCellCodeWidth - length);
        std::memcpy(padded[value] + kCellCodeWidth - length, code, length);
    }
    const size_t width = map_.width;
    const size_t rowLength = 2 + width * kCellCodeWidth + (width > 0 ? width - 1 : 0) + 1;
    std::string piece;
    piece.reserve(kPieceSize + head_.size() + rowLength + 1 + tail_.size());
    piece = head_; // a small map goes to the file in one write
    for (size_t y = 0; y < map_.height; ++y) {
        const size_t start = piece.size();
        piece.resize(start + rowLength);
        char* out = &piece[start];
        *out++ = '\n';
        *out++ = '"';
        for (size_t x = 0; x < width; ++x) {
            if (x != 0)
                *out++ = ',';
            std::memcpy(out, padded[map_.cells[x][y]], kCellCodeWidth);
            out += kCellCodeWidth;
        }
        *out = '"';
        if (piece.size() >= kPieceSize) {
            if (const int error = sink.write(piece.data(), piece.size()))
                return error;
            piece.clear();
        }
    }
    piece += '\n';
    piece += tail_;
    return sink.write(piece.data(), piece.size());
}
