// Whole-map pictures below a pixel a cell's tile: at one pixel a cell, each pixel is its cell's
// mean colour; smaller than the map's cells, each pixel the mean colour of the cells it
// covers. The means are computed here from the tile images, blitted one by one onto black.
#include "MapPicture.h"
#include "CaptureStdout.h"
#include "CellPainter.h"
#include "SurfacePixels.h"
#include "TestMaps.h"
#include "TileSet.h"
#include "ViewSurface.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each cell value's red, green and blue summed over its tile blitted onto black.
std::array<std::array<uint64_t, 3>, kCellValueCount> tileSums(const TileSet& tiles) {
    std::array<std::array<uint64_t, 3>, kCellValueCount> sums{};
    SDL_Surface* cell = SDL_CreateRGBSurface(SDL_SWSURFACE, kTileSize, kTileSize, 32, 0xFF0000,
                                             0x00FF00, 0x0000FF, 0);
    for (int32_t value = 1; value < kCellValueCount; ++value) {
        if (tiles.images[value] == nullptr)
            continue;
        SDL_FillRect(cell, nullptr, 0);
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(tiles.images[value], nullptr, cell, &at);
        for (int y = 0; y < kTileSize; ++y)
            for (int x = 0; x < kTileSize; ++x) {
                const uint32_t p = rgbAt(cell, x, y);
                sums[value][0] += p >> 16 & 255;
                sums[value][1] += p >> 8 & 255;
                sums[value][2] += p & 255;
            }
    }
    SDL_FreeSurface(cell);
    return sums;
}

// The picture's rows, three bytes a pixel.
std::vector<std::vector<uint8_t>> rowsOf(const MapPicture& picture) {
    std::vector<std::vector<uint8_t>> rows;
    const size_t bytes = size_t(picture.width()) * 3;
    EXPECT_TRUE(picture.draw([&](const uint8_t* rgb) { rows.emplace_back(rgb, rgb + bytes); }));
    return rows;
}

class MapPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        CaptureStdout quiet;
        tiles = std::make_unique<TileSet>(ImageFolder{kMediaFolder, {kMediaFolder}}, false);
        for (int32_t value = 1; value < kCellValueCount; ++value)
            if (!tileFileName(value).empty() && tiles->images[value] == nullptr)
                GTEST_SKIP() << "skipped: tile image " << tileFileName(value) << " not loaded";
        sums = tileSums(*tiles);
    }
    std::unique_ptr<TileSet> tiles;
    std::array<std::array<uint64_t, 3>, kCellValueCount> sums{};
};

} // namespace

// Every pixel is a rounding of its cell's exact mean, over a map taller than the bands of
// rows the picture gathers at once.
TEST_F(MapPictureTest, OnePixelACellIsTheCellsMeanColour) {
    const Map map = mixedMap(37, 150);
    const MapPicture picture(*tiles, map, 1);
    ASSERT_EQ(picture.width(), 39);
    ASSERT_EQ(picture.height(), 152);
    const auto rows = rowsOf(picture);
    ASSERT_EQ(rows.size(), 152u);
    double worst = 0;
    for (int32_t r = -1; r <= map.height; ++r)
        for (int32_t c = -1; c <= map.width; ++c) {
            const int32_t value = drawnCellValue(map, c, r);
            for (int channel = 0; channel < 3; ++channel) {
                const double mean = double(sums[value][channel]) / (kTileSize * kTileSize);
                const double pixel = rows[size_t(r + 1)][size_t(c + 1) * 3 + channel];
                worst = std::max(worst, std::fabs(pixel - mean));
            }
        }
    EXPECT_LE(worst, 0.5 + 1e-9);
}

// Smaller than the cells, a side of p pixels covering n cells gives pixel i the cells from
// i * n / p to (i + 1) * n / p, rounded down; the other side as many pixels as start inside
// it. Each pixel is the mean of its cells' means, rounded half up.
TEST_F(MapPictureTest, ShrunkPicturesAreTheMeansOfTheCellsTheyCover) {
    const struct {
        uint16_t width, height;
        int64_t side, pictureWidth, pictureHeight;
    } cases[] = {
        {600, 40, 100, 100, 7},    // 602 x 42 cells: 6 or 7 a pixel; 42 * 100 / 602 rounded up
        {30, 300, 64, 7, 64},      // the taller side fits
        {254, 254, 255, 255, 255}, // a pixel for all cells but one, which shares it
        {10, 10, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                     std::to_string(c.side));
        Map map = mixedMap(c.width, c.height);
        map.cells[3][2] = 31; // a value without a tile draws black
        const MapPicture picture = MapPicture::shrunk(*tiles, map, c.side);
        ASSERT_EQ(picture.width(), c.pictureWidth);
        ASSERT_EQ(picture.height(), c.pictureHeight);
        const auto rows = rowsOf(picture);
        ASSERT_EQ(rows.size(), size_t(c.pictureHeight));
        const int64_t cells = std::max(c.width, c.height) + 2;
        const auto firstCell = [&](int64_t pixel) { return pixel * cells / c.side; };
        int differing = 0;
        for (int64_t py = 0; py < c.pictureHeight; ++py)
            for (int64_t px = 0; px < c.pictureWidth; ++px) {
                std::array<uint64_t, 3> sum{};
                uint64_t count = 0;
                for (int64_t r = firstCell(py);
                     r < std::min<int64_t>(firstCell(py + 1), c.height + 2); ++r)
                    for (int64_t col = firstCell(px);
                         col < std::min<int64_t>(firstCell(px + 1), c.width + 2); ++col) {
                        int32_t value = drawnCellValue(map, int32_t(col - 1), int32_t(r - 1));
                        if (value >= kCellValueCount)
                            value = kEmptyCell;
                        for (int channel = 0; channel < 3; ++channel)
                            sum[channel] += sums[value][channel];
                        ++count;
                    }
                ASSERT_GT(count, 0u) << px << ", " << py;
                count *= kTileSize * kTileSize;
                for (int channel = 0; channel < 3; ++channel)
                    differing += rows[size_t(py)][size_t(px) * 3 + channel] !=
                                 uint8_t((sum[channel] + count / 2) / count);
            }
        EXPECT_EQ(differing, 0);
    }
}
