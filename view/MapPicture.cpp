#include "MapPicture.h"

#include "CellCodes.h"
#include "CellPainter.h"
#include "Map.h"
#include "TileImages.h"
#include "ViewSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Row `y` of a panel-format surface as red, green, blue bytes.
void rgbRow(const SDL_Surface* surface, int y, uint8_t* out) {
    // Goes by the pitch, as a surface's rows may be longer than its pixels.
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
    // Source pixel of the first weight; the others follow without gaps.
    int first;
    std::vector<double> weights;
};
std::vector<Span> spans(int side, int target) {
    std::vector<Span> result(target);
    // With 48 pixels becoming 32 the scale is 1.5: target pixel 0 takes pixel 0 with weight 2/3
    // and pixel 1 with 1/3, target pixel 1 takes pixel 1 with 1/3 and pixel 2 with 2/3.
    const double scale = double(side) / target;
    for (int t = 0; t < target; ++t) {
        const double from = t * scale, to = (t + 1) * scale;
        Span& span = result[t];
        span.first = int(std::floor(from));
        // The test against `side` keeps the last span inside the source should `to` be rounded up
        // past it.
        for (int s = span.first; s < side && s < to; ++s)
            span.weights.push_back((std::min(to, s + 1.0) - std::max(from, double(s))) / scale);
    }
    return result;
}

} // namespace

std::vector<uint8_t> areaAverage(const std::vector<uint8_t>& source, int side, int target) {
    // Source and target are both square, so the same spans serve columns and rows.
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
                // The weights of a span add up to one, so the sum stays within 0 to 255.
                result[(size_t(t) * target + x) * 3 + c] = uint8_t(std::lround(sum));
            }
    return result;
}

namespace {

// Each cell value's tile on black, as the editor draws it, three bytes a pixel.
std::vector<std::vector<uint8_t>> tilesOnBlack(const TileSet& tiles) {
    UniqueSurface cell(createViewSurface(kTileSize, kTileSize));
    std::vector<std::vector<uint8_t>> result(kCellValueCount);
    for (int value = 0; value < kCellValueCount; ++value) {
        std::vector<uint8_t>& tile = result[value];
        tile.assign(size_t(kTileSize) * kTileSize * 3, 0);
        if (cell != nullptr) {
            tiles.drawValueOnBlack(value, cell.get());
            for (int y = 0; y < kTileSize; ++y)
                rgbRow(cell.get(), y, &tile[size_t(y) * kTileSize * 3]);
        }
    }
    return result;
}

// The value drawn at `column`, `row`, as an index into the tables of tiles.
int32_t tileIndex(const Map& map, int32_t column, int32_t row) {
    const int32_t value = drawnCellValue(map, column, row);
    return value < 0 || value >= kCellValueCount ? kEmptyCell : value;
}

// Rows of cells are gathered a band at a time, column by column: the map holds its cells
// column first, and a row of a large map would touch a cache line per cell.
constexpr int32_t kBandRows = 64;

} // namespace

MapPicture::MapPicture(const TileSet& pictureTiles, const Map& pictureMap, int size)
    : tiles(pictureTiles), map(pictureMap), cellSize(size) {
    if (cellSize >= kTileSize)
        return;
    // Each tile scaled once.
    scaledTiles = tilesOnBlack(tiles);
    for (std::vector<uint8_t>& tile : scaledTiles)
        tile = areaAverage(tile, kTileSize, cellSize);
}

MapPicture MapPicture::shrunk(const TileSet& tiles, const Map& map, int64_t side) {
    MapPicture picture(tiles, map, kTileSize);
    picture.cellSize = 0;
    picture.sidePixels = side;
    picture.sideCells = std::max<int64_t>(map.width, map.height) + 2;
    for (const std::vector<uint8_t>& tile : tilesOnBlack(tiles)) {
        std::array<uint64_t, 3> sums{};
        for (size_t i = 0; i < tile.size(); ++i)
            sums[i % 3] += tile[i];
        picture.tileSums.push_back(sums);
    }
    return picture;
}

int64_t MapPicture::pixelsFor(int64_t cells) const {
    if (cellSize > 0)
        return cells * cellSize;
    // The pixels whose first cell is inside the side: ceil(cells * side / sideCells).
    return (cells * sidePixels + sideCells - 1) / sideCells;
}

int64_t MapPicture::firstCellOf(int64_t pixel) const {
    return pixel * sideCells / sidePixels;
}

bool MapPicture::draw(const std::function<void(const uint8_t* rgb)>& row) const {
    if (cellSize == 0)
        return drawShrunk(row);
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
    const int32_t columns = int32_t(map.width) + 2;
    std::vector<uint8_t> band(size_t(columns) * kBandRows);
    for (int32_t top = -1; top <= map.height; top += kBandRows) {
        const int32_t rows = std::min<int32_t>(kBandRows, map.height + 1 - top);
        for (int32_t c = -1; c <= map.width; ++c)
            for (int32_t r = 0; r < rows; ++r)
                band[size_t(r) * columns + size_t(c + 1)] = uint8_t(tileIndex(map, c, top + r));
        for (int32_t r = 0; r < rows; ++r) {
            const uint8_t* values = &band[size_t(r) * columns];
            for (int y = 0; y < cellSize; ++y) {
                uint8_t* out = rgb.data();
                if (cellSize == 1) {
                    for (int32_t c = 0; c < columns; ++c, out += 3)
                        std::memcpy(out, scaledTiles[values[c]].data(), 3);
                } else {
                    for (int32_t c = 0; c < columns; ++c, out += tileRow)
                        std::memcpy(out, &scaledTiles[values[c]][y * tileRow], tileRow);
                }
                row(rgb.data());
            }
        }
    }
    return true;
}

bool MapPicture::drawShrunk(const std::function<void(const uint8_t* rgb)>& row) const {
    const int64_t columns = int64_t(map.width) + 2, rows = int64_t(map.height) + 2;
    const int64_t pixels = width();
    // The pixel of each column of cells, frame included.
    std::vector<int64_t> pixelOfColumn(static_cast<size_t>(columns));
    for (int64_t p = 0; p < pixels; ++p)
        for (int64_t c = firstCellOf(p); c < std::min(firstCellOf(p + 1), columns); ++c)
            pixelOfColumn[size_t(c)] = p;
    std::vector<std::array<uint64_t, 3>> sums(static_cast<size_t>(pixels));
    std::vector<uint64_t> cells(static_cast<size_t>(pixels));
    std::vector<uint8_t> rgb(static_cast<size_t>(pixels) * 3);
    for (int64_t p = 0; p < height(); ++p) {
        const int64_t first = firstCellOf(p), end = std::min(firstCellOf(p + 1), rows);
        std::fill(sums.begin(), sums.end(), std::array<uint64_t, 3>{});
        std::fill(cells.begin(), cells.end(), 0);
        for (int64_t c = 0; c < columns; ++c) {
            std::array<uint64_t, 3>& sum = sums[size_t(pixelOfColumn[size_t(c)])];
            for (int64_t r = first; r < end; ++r) {
                const std::array<uint64_t, 3>& tile =
                    tileSums[size_t(tileIndex(map, int32_t(c - 1), int32_t(r - 1)))];
                sum[0] += tile[0];
                sum[1] += tile[1];
                sum[2] += tile[2];
            }
            cells[size_t(pixelOfColumn[size_t(c)])] += uint64_t(end - first);
        }
        // The mean of the cells' means, rounded half up: sums of whole tiles over their pixels.
        for (int64_t x = 0; x < pixels; ++x) {
            const uint64_t count = cells[size_t(x)] * uint64_t(kTileSize) * kTileSize;
            for (int channel = 0; channel < 3; ++channel)
                rgb[size_t(x) * 3 + channel] =
                    uint8_t((sums[size_t(x)][channel] + count / 2) / count);
        }
        row(rgb.data());
    }
    return true;
}
