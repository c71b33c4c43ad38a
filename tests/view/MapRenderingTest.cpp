/*
 * Draws map views through MapEditor into surfaces in memory and compares them pixel by pixel with
 * a second drawing, or samples points that must or must not be black. The editor holds a pointer
 * to the view offset, so a test pans by writing that shared offset and then calling a render
 * method. The early tests hold render against referenceRender; the later ones take render as the
 * yardstick for renderIfChanged and renderWrapped, so a fault in render is best looked for in the
 * early ones. Editors look for their images in the working directory's medias/cases when they are
 * built, so the tests count on being started where that folder is.
 */
#include "CaptureStdout.h"
#include "MapLimits.h"
#include "RenderTestSupport.h"
#include "TempFolder.h"
#include "TestMaps.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A fresh editor for each test, at the offset a ViewOffset starts with and without a map until
// setMap is called.
class MapRendering : public ::testing::Test {
protected:
    // Stays first: members are built in the order they are declared, so the capture is already
    // running while the editor's constructor loads its images, and ends after the editor is gone.
    CaptureStdout quiet;
    ViewOffset offset;
    // Keeps the address of offset, which must therefore be declared before it and outlive it.
    MapEditor editor{&offset};

    // Renders into a 640 x 480 panel's surface and compares with the reference drawing.
    void expectLikeReference(Map& map, int32_t ox, int32_t oy, int width = 640, int height = 480) {
        // Reaches the editor through its pointer. Offset and map both stay set after the call, and
        // several tests go on to render with them.
        offset = {ox, oy};
        editor.setMap(&map);
        UniqueSurface rendered(createViewSurface(surfaceSide(width), surfaceSide(height)));
        UniqueSurface expected(createViewSurface(surfaceSide(width), surfaceSide(height)));
        editor.render(rendered.get(), width, height);
        referenceRender(editor, map, ox, oy, expected.get());
        EXPECT_TRUE(samePixels(rendered.get(), expected.get())) << "offset " << ox << ", " << oy;
    }
};

} // namespace

TEST_F(MapRendering, LoadsEveryImageOfTheTable) {
    for (int value = 0; value < 30; ++value) {
        // Values with an image are 0, 1, 3 to 9, 16, 17, 20 to 22 and 25 to 29, which is 19 of the
        // 30. The others must stay null, so a value given a new image has to be added here too.
        const bool named = value <= 9 ? value != 2
                                      : (value >= 16 && value <= 17) ||
                                            (value >= 20 && value <= 22) || value >= 25;
        EXPECT_EQ(editor.tiles[value] != nullptr, named) << value;
        if (named) {
            EXPECT_EQ(editor.tiles[value]->w, 48);
            EXPECT_EQ(editor.tiles[value]->h, 48);
        }
    }
    EXPECT_NE(editor.tiles[20], editor.tiles[21]) << "loaded twice, into two images";
}

TEST_F(MapRendering, WithoutAMapEverythingIsBlack) {
    UniqueSurface target(createViewSurface(644, 484));
    // White first, so that black pixels afterwards can only come from render, which must also
    // clear the margin beyond the 640 x 480 panel.
    SDL_FillRect(target.get(), nullptr, 0xFFFFFF);
    editor.render(target.get(), 640, 480);
    for (int y = 0; y < 484; y += 7)
        for (int x = 0; x < 644; x += 5)
            ASSERT_TRUE(isBlack(target.get(), x, y)) << x << "," << y;
}

TEST_F(MapRendering, OneCellMapAtTheCorner) {
    Map map = mixedMap(1, 1);
    // mixedMap gives its first cell the empty value, which would leave nothing to see at 24, 24.
    map.cells[0][0] = 22;
    expectLikeReference(map, 0, 0);
    UniqueSurface target(createViewSurface(644, 484));
    editor.render(target.get(), 640, 480);
    // Tiles are 48 pixels wide, so 24 is the middle of the cell and 48 + 24 the middle of the
    // frame tile beside it. The frame is one tile thick and ends at 96, hence black at 100.
    EXPECT_FALSE(isBlack(target.get(), 24, 24)) << "the cell";
    EXPECT_FALSE(isBlack(target.get(), 48 + 24, 24)) << "frame right";
    EXPECT_FALSE(isBlack(target.get(), 24, 48 + 24)) << "frame below";
    EXPECT_FALSE(isBlack(target.get(), 72, 72)) << "frame corner";
    EXPECT_TRUE(isBlack(target.get(), 100, 24));
    EXPECT_TRUE(isBlack(target.get(), 300, 300));
}

TEST_F(MapRendering, OffsetsPlaceTheMapAndItsFrame) {
    // A cell's left edge is drawn at its column * 48 - offset.x, and the frame stands in column -1
    // and in the column after the last. With -48 the frame's corner starts exactly at pixel 0;
    // with 47 one pixel column of cell 0 is left; with -592 cell 0 fills the panel's last 48
    // columns; 1000 is past the whole map, whose frame ends at 8 * 48 = 384.
    Map map = mixedMap(7, 5);
    // clang-format off
    const std::pair<int32_t, int32_t> offsets[] = {
        {0, 0},
        {-100, -100},
        {-1000, 0},
        {0, -1000},
        {5, 7},
        {47, 48},
        {-47, 13},
        {200, 100},
        {1000, 1000},
        {-48, -48},
        {-592, 0},
    };
    // clang-format on
    for (auto [ox, oy] : offsets)
        expectLikeReference(map, ox, oy);

    // The frame's corner tile starts at -48 + 100 = 52 on both axes, so 51 is the last black
    // column and row.
    offset = {-100, -100};
    UniqueSurface target(createViewSurface(644, 484));
    editor.render(target.get(), 640, 480);
    EXPECT_TRUE(isBlack(target.get(), 51, 200)) << "left strip";
    EXPECT_TRUE(isBlack(target.get(), 200, 51)) << "top strip";
    EXPECT_FALSE(isBlack(target.get(), 52 + 24, 52 + 24)) << "frame corner at 52, 52";

    // The frame would start at 1000 - 48 = 952, past the surface's 644 columns.
    offset = {-1000, 0};
    editor.render(target.get(), 640, 480);
    for (int x = 0; x < 644; x += 3)
        ASSERT_TRUE(isBlack(target.get(), x, 100));
}

TEST_F(MapRendering, ALargeFrameOfEveryTileKindMatchesOneByOneBlits) {
    Map map = mixedMap(60, 40);
    // This view lies wholly inside the map, which is 2880 x 1920 pixels.
    expectLikeReference(map, 13, 29, 1920, 1080);
    // Here the frame shows on two sides, after a black strip of 70 - 48 = 22 columns on the left,
    // and the odd panel size cuts the tiles at the right and bottom.
    expectLikeReference(map, -70, -3, 1921, 1083);
}

TEST_F(MapRendering, IndestructibleWallsLookAlike) {
    Map map;
    map.resize(2, 1);
    map.cells[0][0] = 20;
    map.cells[1][0] = 21;
    editor.setMap(&map);
    UniqueSurface target(createViewSurface(644, 484));
    editor.render(target.get(), 640, 480);
    // Values 20 and 21 have separate images, so equality has to be checked on the drawn pixels.
    // Each row compares 48 pixels of three bytes, cell 0 against cell 1.
    for (int y = 0; y < 48; ++y)
        ASSERT_EQ(std::memcmp(pixelAt(target.get(), 0, y), pixelAt(target.get(), 48, y), 48 * 3),
                  0);
}

TEST_F(MapRendering, TheFarCornerOfTheLargestMapIsReachableAndDrawnRight) {
    Map map;
    map.resize(kMaxMapSide, kMaxMapSide);
    // Filling just the far corner is enough for a view that is 14 cells wide. The two values
    // alternate like a chessboard, so a picture shifted by one cell would show them swapped.
    for (int x = kMaxMapSide - 20; x < kMaxMapSide; ++x)
        for (int y = kMaxMapSide - 12; y < kMaxMapSide; ++y)
            map.cells[x][y] = (x + y) % 2 ? 22 : 27;
    editor.setMap(&map);
    // Drag with the right button until the bottom-right frame corner is in view.
    const int32_t target = kMaxMapSide * 48 + 48 - 640;
    // Mouse positions are 16-bit, at most 32767, so the far corner takes many drags. Each one
    // starts at 30000 and goes towards 0, which raises the offset by the distance covered.
    int16_t position[2] = {30000, 30000};
    editor.applyMouse(position, false, true);
    while (offset.x < target || offset.y < target) {
        // A full 30000 pixels while more than that remains, then exactly the rest, so the offset
        // never passes the target. With 45000 to go, the first drag ends at 0 and the second at
        // 30000 - 15000 = 15000. An axis that has arrived stays at 30000 and does not move.
        position[0] = offset.x + 30000 < target ? 0 : int16_t(30000 - (target - offset.x));
        position[1] = offset.y + 30000 < target ? 0 : int16_t(30000 - (target - offset.y));
        editor.applyMouse(position, false, true);
        // The pointer returns with the button up, so that the way back is not a drag that would
        // undo the progress.
        position[0] = position[1] = 30000;
        editor.applyMouse(position, false, false);
    }
    EXPECT_EQ(offset.x, target);
    EXPECT_EQ(offset.y, target);
    // A small map placed at the same screen position is the reference: the last 14 x 10
    // cells and the frame.
    expectLikeReference(map, target, target);
    UniqueSurface rendered(createViewSurface(644, 484));
    editor.render(rendered.get(), 640, 480);
    EXPECT_FALSE(isBlack(rendered.get(), 640 - 24, 480 - 24)) << "frame corner";
    EXPECT_FALSE(isBlack(rendered.get(), 640 - 48 - 24, 480 - 48 - 24)) << "last cell";
}

TEST(MapRenderingMedia, AMissingImageLeavesItsCellsBlack) {
    // Uses no fixture, since the fixture's editor would already have loaded its images from the
    // complete folder.
    TempFolder folder;
    std::filesystem::create_directories(folder.file("medias/cases"));
    for (const auto& entry : std::filesystem::directory_iterator("medias/cases"))
        if (entry.path().filename() != "exit.png")
            std::filesystem::copy(entry.path(),
                                  folder.file("medias/cases") / entry.path().filename());
    // The working directory belongs to the whole process. It is changed just while the editor is
    // built and put back at once, because later tests read medias/cases by relative path and this
    // folder is removed at the end.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    // Must exist before the editor, whose constructor prints the path of the image it could not
    // load.
    CaptureStdout trace;
    ViewOffset offset;
    MapEditor editor(&offset);
    ASSERT_EQ(chdir(previous), 0);

    EXPECT_EQ(editor.tiles[22], nullptr);
    EXPECT_NE(trace.text().find("./medias/cases/exit.png\n"), std::string::npos);
    Map map = mixedMap(10, 8);
    // At offset 0, cell 2, 2 covers pixels 96 to 143 on both axes, the square sampled below.
    map.cells[2][2] = 22;
    editor.setMap(&map);
    UniqueSurface rendered(createViewSurface(644, 484)), expected(createViewSurface(644, 484));
    editor.render(rendered.get(), 640, 480);
    referenceRender(editor, map, 0, 0, expected.get());
    EXPECT_TRUE(samePixels(rendered.get(), expected.get()));
    for (int y = 96; y < 144; y += 5)
        for (int x = 96; x < 144; x += 5)
            ASSERT_TRUE(isBlack(rendered.get(), x, y));
}

TEST(MapRenderingMedia, ImagesOfAnotherSizeAreDrawnOneByOne) {
    CaptureStdout quiet;
    ViewOffset offset{-10, -20};
    MapEditor editor(&offset);
    // The old image is freed before its pointer is overwritten, or it would leak. The new one is
    // left in the editor's table and not freed by the test.
    SDL_FreeSurface(editor.tiles[3]);
    editor.tiles[3] =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 70, 30, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    // With these masks the top byte is alpha, 0x80, so the image is half transparent and the order
    // in which overlapping images are drawn can show.
    SDL_FillRect(editor.tiles[3], nullptr, 0x80FF8040);
    Map map = mixedMap(9, 9);
    // Drawn from x = 48 + 10 = 58 and 70 pixels wide, the image reaches 128 and so covers 22
    // columns of the next cell, which starts at 106.
    map.cells[1][1] = 3;
    editor.setMap(&map);
    UniqueSurface rendered(createViewSurface(644, 484)), expected(createViewSurface(644, 484));
    editor.render(rendered.get(), 640, 480);
    referenceRender(editor, map, -10, -20, expected.get());
    EXPECT_TRUE(samePixels(rendered.get(), expected.get()));
}

// The redraw cycle renders only when the picture can have changed; when it does, the pixels
// are those of a full render.
TEST_F(MapRendering, RendersAgainOnlyWhenThePictureCanChange) {
    Map map = mixedMap(40, 30);
    editor.setMap(&map);
    offset = {100, 50};
    UniqueSurface target(createViewSurface(surfaceSide(640), surfaceSide(480)));
    UniqueSurface expected(createViewSurface(surfaceSide(640), surfaceSide(480)));
    // Rendering into another surface must not disturb what the editor remembers of target, or the
    // calls expected to return false would redraw.
    auto expectCurrentPicture = [&] {
        editor.render(expected.get(), 640, 480);
        EXPECT_TRUE(samePixels(target.get(), expected.get()));
    };
    EXPECT_TRUE(editor.renderIfChanged(target.get(), 640, 480));
    expectCurrentPicture();
    // Nothing has changed since the first call, so the target must be left alone.
    EXPECT_FALSE(editor.renderIfChanged(target.get(), 640, 480));

    Map otherMap = mixedMap(40, 30);
    // The changes add up in this order, each judged against the frame the one before it left. Cell
    // 5, 4 is drawn at 140, 142, in view; cell 39, 29 starts at x = 1772, far outside.
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool redraws;
    } changes[] = {
        // clang-format off
        {"a visible cell", [&] { map.cells[5][4] = kExitCell; }, true},
        {"a cell far off the view", [&] { map.cells[39][29] = kExitCell; }, false},
        {"the view offset", [&] { offset.x += 1; }, true},
        {"the map's size", [&] { map.resize(20, 30); }, true},
        {"the edited map", [&] { CaptureStdout quiet; editor.setMap(&otherMap); }, true},
        {"the target's content, forgotten", [&] { editor.forgetRenderedFrame(); }, true},
        // clang-format on
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(editor.renderIfChanged(target.get(), 640, 480), change.redraws) << change.what;
        // Checked after a skipped redraw too: the target must still equal a full render, which
        // shows that skipping was right.
        expectCurrentPicture();
    }
    // Same map, offset and target: the panel's size alone must call for a redraw.
    EXPECT_TRUE(editor.renderIfChanged(target.get(), 600, 480)) << "a narrower panel";
    UniqueSurface other(createViewSurface(surfaceSide(640), surfaceSide(480)));
    EXPECT_TRUE(editor.renderIfChanged(other.get(), 640, 480)) << "another target";
}

// Far above, below, left or right of the map, the cells under the view are none: the redraw
// step must not look at cells that are not there.
TEST_F(MapRendering, RedrawsFarOffTheMapLikeAFullRender) {
    Map map = mixedMap(40, 30);
    editor.setMap(&map);
    UniqueSurface target(createViewSurface(surfaceSide(640), surfaceSide(480)));
    UniqueSurface expected(createViewSurface(surfaceSide(640), surfaceSide(480)));
    // clang-format off
    const ViewOffset offsets[] = {
        {0, 100000},
        {0, -100000},
        {100000, 0},
        {-100000, 0},
        {100000, 100000},
        {-5000, 200},
        {200, 40 * 48},
    };
    // clang-format on
    for (const ViewOffset& at : offsets) {
        offset = at;
        // Several of these views are entirely black, so without this the first call could rightly
        // find nothing to redraw. The second call must return false even with no cell in view.
        editor.forgetRenderedFrame();
        EXPECT_TRUE(editor.renderIfChanged(target.get(), 640, 480));
        EXPECT_FALSE(editor.renderIfChanged(target.get(), 640, 480));
        editor.render(expected.get(), 640, 480);
        EXPECT_TRUE(samePixels(target.get(), expected.get())) << at.x << ", " << at.y;
    }
}

namespace {

// Whether the view of a target that renderWrapped drew shows, pixel for pixel, what render
// draws into a plain target; the first pixel that differs is told.
::testing::AssertionResult wrappedLikeRender(MapEditor& editor, const SDL_Surface* wrapped,
                                             int width, int height) {
    // As large as the wrapped target, though just the width x height view is compared; the rest of
    // the target may hold anything.
    UniqueSurface plain(createViewSurface(wrapped->w, wrapped->h));
    editor.render(plain.get(), width, height);
    // Read after the render above, which must therefore leave the wrapped origin as renderWrapped
    // set it.
    const MapEditor::TargetPoint origin = editor.wrappedOrigin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The target is used as a ring on both axes, and origin is where the view's top-left
            // pixel lies in it. In a target 644 wide with origin.x at 600, view column 50 is read
            // at 650 % 644 = 6.
            const int wx = (x + origin.x) % wrapped->w, wy = (y + origin.y) % wrapped->h;
            if (rgbAt(wrapped, wx, wy) != rgbAt(plain.get(), x, y))
                return ::testing::AssertionFailure() << "view pixel " << x << ", " << y;
        }
    return ::testing::AssertionSuccess();
}

} // namespace

// While the view pans, only what comes into view is drawn into the panel's target; what shows
// must stay what a full render draws, whatever happens between two frames.
TEST_F(MapRendering, AWrappedViewShowsWhatAFullRenderDraws) {
    Map map = mixedMap(60, 40);
    Map otherMap = mixedMap(60, 40);
    // The maps also come to differ at cell 1, 1, which a step below changes in the first map
    // alone, so switching maps has something to redraw in view.
    otherMap.cells[10][10] = kExitCell;
    editor.setMap(&map);
    for (auto [width, height] : {std::pair{640, 480}, {643, 361}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        offset = {100, 50};
        // The target of the previous round no longer exists, so nothing drawn into it may be
        // counted on for the new one.
        editor.forgetRenderedFrame();
        UniqueSurface target(createViewSurface(surfaceSide(width), surfaceSide(height)));
        EXPECT_TRUE(editor.renderWrapped(target.get(), width, height));
        EXPECT_TRUE(wrappedLikeRender(editor, target.get(), width, height));
        EXPECT_FALSE(editor.renderWrapped(target.get(), width, height)) << "nothing changed";
        // Steps build on each other. Moving by width - 1 and height - 1 keeps a single column and
        // row of the old view; moving by width keeps nothing. Several steps change cells or the
        // map as well as the offset, so redrawing the newly shown strip alone would leave old
        // cells on screen.
        struct Step {
            const char* what;
            std::function<void()> apply;
        } steps[] = {
            // clang-format off
            {"a drag to the right and down", [&] { offset.x += 12; offset.y += 7; }},
            {"back", [&] { offset.x -= 12; offset.y -= 7; }},
            {"a cell's width across", [&] { offset.x += 48; }},
            {"up, off a cell's edge", [&] { offset.y -= 101; }},
            {"most of the view", [&] { offset.x += width - 1; offset.y += height - 1; }},
            {"more than the view", [&] { offset.x -= width; }},
            {"onto the frame and beyond", [&] { offset = {-100, -70}; }},
            {"a visible cell while panning", [&] { map.cells[1][1] = kExitCell; offset.x += 5; }},
            {"a cell coming into view", [&] { map.cells[15][5] = kAvatarCell; offset.x += 60; }},
            {"another map of the same size", [&] { editor.setMap(&otherMap); offset.y += 3; }},
            {"the map again, smaller", [&] { map.resize(20, 15); editor.setMap(&map); offset.x -= 9; }},
            {"far off the map", [&] { offset = {100000, -100000}; }},
            {"back onto the map", [&] { offset = {30, 20}; }},
            // clang-format on
        };
        for (const Step& step : steps) {
            step.apply();
            EXPECT_TRUE(editor.renderWrapped(target.get(), width, height)) << step.what;
            EXPECT_TRUE(wrappedLikeRender(editor, target.get(), width, height)) << step.what;
        }
        // A long drag, each step a different distance, round the target several times.
        for (int i = 0; i < 120; ++i) {
            // Over 120 steps x gains 60 * 37 - 60 * 11 = 1560 pixels and y gains 40 * 23 - 80 * 4
            // = 600, each more than the view's side, with small moves back in between.
            offset.x += i % 2 == 0 ? 37 : -11;
            offset.y += i % 3 == 0 ? 23 : -4;
            editor.renderWrapped(target.get(), width, height);
            ASSERT_TRUE(wrappedLikeRender(editor, target.get(), width, height)) << "step " << i;
        }
        // The steps shrank the map and changed its cells, so it is rebuilt for the next panel size
        // to start from the same picture.
        map = mixedMap(60, 40);
        editor.setMap(&map);
    }
}

// Images that are not one cell large overlap their neighbours: the frame is drawn whole, as
// render draws it, and shown from the target's corner.
TEST(MapRenderingMedia, AWrappedViewWithImagesOfAnotherSizeIsDrawnWhole) {
    CaptureStdout quiet;
    ViewOffset offset{30, 20};
    MapEditor editor(&offset);
    SDL_FreeSurface(editor.tiles[3]);
    editor.tiles[3] =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 70, 30, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    SDL_FillRect(editor.tiles[3], nullptr, 0x80FF8040);
    Map map = mixedMap(30, 20);
    editor.setMap(&map);
    UniqueSurface target(createViewSurface(644, 484));
    for (int step = 0; step < 3; ++step) {
        // A small pan, which with one-cell images could reuse most of the frame. Here the origin
        // must stay at 0, 0 at each step, so the target reads like one drawn by plain render.
        offset.x += 13;
        EXPECT_TRUE(editor.renderWrapped(target.get(), 640, 480));
        EXPECT_EQ(editor.wrappedOrigin().x, 0);
        EXPECT_EQ(editor.wrappedOrigin().y, 0);
        EXPECT_TRUE(wrappedLikeRender(editor, target.get(), 640, 480));
    }
}
