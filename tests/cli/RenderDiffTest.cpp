// render --diff: the new map as render draws it, the changed cells outlined in magenta, the
// other cells and the frame dimmed.
#include "RenderDiff.h"
#include "CellCodes.h"
#include "Map.h"
#include "SurfacePixels.h"
#include "TempFolder.h"
#include "TestMaps.h"
#include "TileImages.h"
#include "ToolRun.h"
#include "ViewSurface.h"

#include <SDL_image.h>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The value a dimmed pixel must have, worked out channel by channel. The division truncates, so
// the picture has to round down the same way to match exactly: with a part of 128, a channel of
// 255 gives 255 * 128 / 256 = 127.
uint32_t dimmed(uint32_t rgb) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= (((rgb >> shift) & 255) * kDimmedPart / 256) << shift;
    return out;
}

// Packed like the values of rgbAt, red in the high byte. It is a literal, not derived from
// kChangeOutline, so the two must be kept in step.
constexpr uint32_t kMagenta = 0xFF00FF;

} // namespace

// The outline's colour is far from every pixel of every tile image, dimmed or not.
TEST(RenderDiff, TheOutlineStandsOutOnEveryTile) {
    for (int value = 0; value < kCellValueCount; ++value) {
        // A value without an image file has nothing to load or measure.
        if (tileFileName(value).empty())
            continue;
        const std::string path = std::string(SOURCE_DIR) + "/medias/cases/" + tileFileName(value);
        UniqueSurface tile(IMG_Load(path.c_str()));
        ASSERT_NE(tile, nullptr) << path;
        // Larger than any distance between two colours, which is at most 255 * sqrt(3), about 442,
        // so the first pixel always replaces it.
        double nearest = 1e9;
        for (int y = 0; y < tile->h; ++y)
            for (int x = 0; x < tile->w; ++x) {
                const uint32_t rgb = rgbAt(tile.get(), x, y);
                // The channels become doubles before the subtraction, which may go below zero;
                // unsigned arithmetic would wrap.
                const double r = double(rgb >> 16) - kChangeOutline[0],
                             g = double((rgb >> 8) & 255) - kChangeOutline[1],
                             b = double(rgb & 255) - kChangeOutline[2];
                nearest = std::min(nearest, std::sqrt(r * r + g * g + b * b));
            }
        EXPECT_GT(nearest, 100) << tileFileName(value);
    }
}

// Against render's own picture of the new map: the changed cells keep their pixels inside an
// outline of magenta, every other pixel is dimmed.
TEST(RenderDiff, OutlinesTheChangedCellsAndDimsTheOthers) {
    TempFolder folder;
    Map old = mixedMap(6, 4);
    // The pixels of two separate runs are compared below, so a cell may not change its look from
    // one run to the next.
    for (auto& column : old.cells)
        for (int32_t& cell : column)
            if (isDiamondCell(cell))
                cell = kDirtCell; // diamonds load in a colour of their own each time
    Map changed = old;
    // The second choice covers an old cell that already holds the first one: without a real
    // difference the cell would be dimmed, not outlined. Column 5, row 3 is the map's last corner,
    // against the frame.
    changed.cells[2][1] = kStoneCell == old.cells[2][1] ? kExitCell : kStoneCell;
    changed.cells[5][3] = kRedMonsterCell == old.cells[5][3] ? kAmoebaCell : kRedMonsterCell;
    ASSERT_TRUE(old.save(folder.file("ancienne.xml")));
    ASSERT_TRUE(changed.save(folder.file("nouvelle.xml")));
    // The tiles' own size, then a reduced one.
    for (int cellSize : {48, 24}) {
        const std::string size = " --cell " + std::to_string(cellSize) + imagesOption();
        const ToolRun plain = runTool("render nouvelle.xml simple.png" + size, folder);
        ASSERT_EQ(plain.status, 0) << plain.errors;
        const ToolRun diff =
            runTool("render --diff ancienne.xml nouvelle.xml diff.png" + size, folder);
        ASSERT_EQ(diff.status, 0) << diff.errors;
        UniqueSurface simple(IMG_Load(folder.file("simple.png").c_str()));
        UniqueSurface marked(IMG_Load(folder.file("diff.png").c_str()));
        ASSERT_NE(simple, nullptr);
        ASSERT_NE(marked, nullptr);
        // Both pictures are read at the same x and y below, so their sizes must agree first.
        ASSERT_EQ(marked->w, simple->w);
        ASSERT_EQ(marked->h, simple->h);
        const int outline = ChangeMarks::outlineWidth(cellSize);
        int outlined = 0, kept = 0, dim = 0;
        for (int y = 0; y < marked->h; ++y)
            for (int x = 0; x < marked->w; ++x) {
                // The frame is one cell wide, hence the - 1. At 48 pixels a cell, x = 150 gives
                // column 150 / 48 - 1 = 2 and inX = 6; the frame itself falls at column -1 or 6.
                const int column = x / cellSize - 1, row = y / cellSize - 1;
                const int inX = x % cellSize, inY = y % cellSize;
                const bool isChanged = (column == 2 && row == 1) || (column == 5 && row == 3);
                const uint32_t is = rgbAt(marked.get(), x, y), was = rgbAt(simple.get(), x, y);
                if (!isChanged) {
                    ASSERT_EQ(is, dimmed(was)) << x << "," << y;
                    ++dim;
                } else if (inX < outline || inY < outline || inX >= cellSize - outline ||
                           inY >= cellSize - outline) {
                    ASSERT_EQ(is, kMagenta) << x << "," << y;
                    ++outlined;
                } else {
                    ASSERT_EQ(is, was) << x << "," << y;
                    ++kept;
                }
            }
        // The outline lies within the cell and takes its width from both sides. A width of 3 in a
        // cell of 48 would leave 42: 2 * 42 * 42 = 3528 pixels kept and 2 * (2304 - 1764) = 1080
        // outlined.
        const int inside = cellSize - 2 * outline;
        EXPECT_EQ(kept, 2 * inside * inside);
        EXPECT_EQ(outlined, 2 * (cellSize * cellSize - inside * inside));
        EXPECT_GT(dim, 0);
    }
    // The picture is never written over either map; a map that cannot be read is named.
    const ToolRun over = runTool("render --diff ancienne.xml nouvelle.xml ancienne.xml", folder);
    EXPECT_EQ(over.status, 2);
    // A picture written over the old map would have lost this tag.
    EXPECT_NE(readFile(folder.file("ancienne.xml")).find("<Map"), std::string::npos);
    const ToolRun missing =
        runTool("render --diff absente.xml nouvelle.xml p.png" + imagesOption(), folder);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors,
              "absente.xml:1:1: erreur: le fichier n'existe pas [fichier-absent]\n");
    // With --diff, three names are needed: old map, new map, picture. Here one is lacking.
    EXPECT_EQ(runTool("render --diff nouvelle.xml p.png", folder).status, 2);
}
