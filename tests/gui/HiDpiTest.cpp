// The drawing panel on a screen that the toolkit scales by 2 (GDK_SCALE=2): each map pixel is
// shown as a 2 x 2 block of the same colour, and the mouse still hits the cell under it.
// Run by its own test program, started with that scale.
#include "GuiTestSupport.h"
#include "XServerView.h"

namespace {

constexpr int kScale = 2;

} // namespace

using ScaledScreen = GuiTest;

TEST_F(ScaledScreen, TilesArePixelsRepeatedAndClicksHitTheirCell) {
    ASSERT_EQ(frame().GetContentScaleFactor(), kScale) << "to be run with GDK_SCALE=2";
    Map& map = frame().map;
    map.resize(6, 4);
    const int32_t values[] = {5, 3, 22, 27, 16, 8};
    for (int i = 0; i < 6; ++i)
        map.cells[i][i % 4] = values[i];
    {
        CaptureStdout quiet;
        frame().mapEditor.setMap(&map);
    }
    SDL_Surface* const& surface = frame().sdlPanel->surface;
    ASSERT_TRUE(waitFor([&] {
        const wxColour monster = surfacePixel(surface, 4 * 48 + 24, 24);
        return monster.Red() + monster.Green() + monster.Blue() > 60;
    })) << "the map was never drawn";

    // The screen, in device pixels, read until it shows the frame or time runs out.
    XServerView server;
    ASSERT_TRUE(server.connected());
    const wxPoint origin = frame().sdlPanel->GetScreenPosition() * kScale;
    const wxRect shown(origin, wxSize(6 * 48, 4 * 48) * kScale);
    int mismatched = 0, compared = 0;
    waitFor(
        [&] {
            const wxImage screen = server.screen(shown);
            if (!screen.IsOk())
                return false;
            mismatched = compared = 0;
            for (int i = 0; i < 6; ++i) {
                const int cellX = i * 48, cellY = (i % 4) * 48;
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x) {
                        const wxColour pixel = surfacePixel(surface, cellX + x, cellY + y);
                        for (int dy = 0; dy < kScale; ++dy)
                            for (int dx = 0; dx < kScale; ++dx) {
                                ++compared;
                                mismatched += imagePixel(screen, (cellX + x) * kScale + dx,
                                                         (cellY + y) * kScale + dy) != pixel;
                            }
                    }
            }
            return compared > 0 && mismatched == 0;
        },
        30000);
    EXPECT_GT(compared, 0) << "the screen could not be read";
    EXPECT_EQ(mismatched, 0) << "device pixels of " << compared << " differ from their map pixel";

    // A click near a cell's corner paints that cell and no other.
    frame().mapEditor.setBrush(9);
    Mouse mouse;
    mouse.moveTo(panelPoint(400, 400));
    mouse.click(panelPoint(46, 3 * 48 + 2));
    EXPECT_EQ(map.cells[0][3], 9);
    EXPECT_EQ(map.cells[1][3], 0);
    EXPECT_EQ(map.cells[0][2], 0);
}
