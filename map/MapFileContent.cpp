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
    if (const int error = sink.write(head_.data(), head_.size()))
        return error;
    // The bytes of Map::dataText, row by row.
    std::string piece;
    piece.reserve(kPieceSize + 2 + size_t(map_.width) * (kCellCodeWidth + 1) + 1);
    for (size_t y = 0; y < map_.height; ++y) {
        piece += "\n\"";
        for (size_t x = 0; x < map_.width; ++x) {
            if (x != 0)
                piece += ',';
            const char* code = cellCode(map_.cells[x][y]);
            const size_t length = std::strlen(code);
            piece.append(kCellCodeWidth - length, ' ');
            piece.append(code, length);
        }
        piece += '"';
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
