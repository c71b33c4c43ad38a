#include "MapPicture.h"

#include "CellCodes.h"
#include "CellPainter.h"
#include "Map.h"
#include "TileImages.h"
#include "ViewSurface.h"

#include <algorithm>
#include <cmath>

namespace {

// Row `y` of a panel-format surface as red, green, blue bytes.
void rgbRow(const SDL_Surface* surface, int y, uint8_t* out) {
    const uint32_t* pixel = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + int64_t(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x, out += 3) {
        out[0] = uint8_t(pixel[x] >> 16);
        out[1] = uint8_t(pixel[x] >> 8);
        out[2] = uint8_t(pixel[x]);
    }
}

// Weights of the source pixels that target pixel `t` covers, when `side` pixels become
// `target`: the overlap of [t * side / target, (t + 1) * side / target) with each pixel.
struct Span {
    int first;
    std::vector<double> weights;
};
std::vector<Span> spans(int side, int target) {
    std::vector<Span> result(target);
    const double scale = double(side) / target;
    for (int t = 0; t < target; ++t) {
        const double from = t * scale, to = (t + 1) * scale;
        Span& span = result[t];
        span.first = int(std::floor(from));
        for (int s = span.first; s < side && s < to; ++s)
            span.weights.push_back((std::min(to, s + 1.0) - std::max(from, double(s))) / scale);
    }
    return result;
}

} // namespace

std::vector<uint8_t> areaAverage(const std::vector<uint8_t>& source, int side, int target) {
    const std::vector<Span> across = spans(side, target);
    // Rows first, in full precision, then columns; rounded once at the end.
    std::vector<double> rows(size_t(side) * target * 3, 0.0);
    for (int y = 0; y < side; ++y)
        for (int t = 0; t < target; ++t)
            for (size_t i = 0; i < across[t].weights.size(); ++i)
                for (int c = 0; c < 3; ++c)
                    rows[(size_t(y) * target + t) * 3 + c] +=
                        across[t].weights[i] *
                        source[(size_t(y) * side + across[t].first + i) * 3 + c];
    std::vector<uint8_t> result(size_t(target) * target * 3);
    for (int t = 0; t < target; ++t)
        for (int x = 0; x < target; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (size_t i = 0; i < across[t].weights.size(); ++i)
                    sum +=
                        across[t].weights[i] * rows[((across[t].first + i) * target + x) * 3 + c];
                result[(size_t(t) * target + x) * 3 + c] = uint8_t(std::lround(sum));
            }
    return result;
}

MapPicture::MapPicture(const TileSet& pictureTiles, const Map& pictureMap, int size)
    : tiles(pictureTiles), map(pictureMap), cellSize(size) {
    if (cellSize >= kTileSize)
        return;
    // Each tile on black, as the editor draws it, then scaled once.
    UniqueSurface cell(createViewSurface(kTileSize, kTileSize));
    scaledTiles.resize(kCellValueCount);
    for (int value = 0; value < kCellValueCount; ++value) {
        std::vector<uint8_t> tile(size_t(kTileSize) * kTileSize * 3, 0);
        if (cell != nullptr) {
            tiles.drawValueOnBlack(value, cell.get());
            for (int y = 0; y < kTileSize; ++y)
                rgbRow(cell.get(), y, &tile[size_t(y) * kTileSize * 3]);
        }
        scaledTiles[value] = areaAverage(tile, kTileSize, cellSize);
    }
}

bool MapPicture::draw(const std::function<void(const uint8_t* rgb)>& row) const {
    return cellSize >= kTileSize ? drawWholeTiles(row) : drawScaled(row);
}

bool MapPicture::drawWholeTiles(const std::function<void(const uint8_t* rgb)>& row) const {
    // One band of cells at a time through the view's painter, moved down the map from the
    // frame's top-left corner.
    UniqueSurface band(createViewSurface(int(width()), kTileSize));
    if (band == nullptr)
        return false;
    std::vector<uint8_t> rgb(size_t(width()) * 3);
    CellPainter painter(tiles);
    for (int64_t top = 0; top < height(); top += kTileSize) {
        painter.paint(&map, {-kTileSize, int32_t(top - kTileSize)}, band.get(), band->w, band->h);
        for (int y = 0; y < kTileSize; ++y) {
            rgbRow(band.get(), y, rgb.data());
            row(rgb.data());
        }
    }
    return true;
}

bool MapPicture::drawScaled(const std::function<void(const uint8_t* rgb)>& row) const {
    std::vector<uint8_t> rgb(size_t(width()) * 3);
    const size_t tileRow = size_t(cellSize) * 3;
    for (int32_t r = -1; r <= map.height; ++r) {
        for (int y = 0; y < cellSize; ++y) {
            uint8_t* out = rgb.data();
            for (int32_t c = -1; c <= map.width; ++c, out += tileRow) {
                int32_t value = drawnCellValue(map, c, r);
                if (value < 0 || value >= kCellValueCount)
                    value = kEmptyCell;
                std::copy_n(&scaledTiles[value][y * tileRow], tileRow, out);
            }
            row(rgb.data());
        }
    }
    return true;
}
