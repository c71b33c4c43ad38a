#include "GuiTestSupport.h"
#include "Shell.h"
#include "TileImages.h"
#include "ViewSurface.h"

#include <cstdlib>
#include <unistd.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

using MainWindow = GuiTest;

namespace {

// The whole virtual screen as the X server shows it; not Ok when it could not be taken.
wxImage screenshot() {
    const std::string shot = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/vortanel-screen-" + std::to_string(getpid()) + ".png";
    wxImage screen;
    if (std::system(("import -window root " + shellQuoted(shot)).c_str()) == 0)
        screen.LoadFile(shot, wxBITMAP_TYPE_PNG);
    std::remove(shot.c_str());
    return screen;
}

} // namespace

// The expected text is built in tile value order, skipping values without a file name, so the
// order of the start-up lines is checked as well as their presence.
TEST_F(MainWindow, StartupWritesTheImagesThenOkThenTheBrush) {
    std::string expected;
    for (int value = 0; value < 30; ++value)
        if (!tileFileName(value).empty())
            expected += "./medias/cases/" + tileFileName(value) + "\n";
    expected += "ok\nbrush 5 selected\n";
    EXPECT_EQ(startupOutput, expected);
}

// No map is attached here, which is the state where saving and the map properties are disabled
// while the clearing and filling commands stay enabled.
TEST_F(MainWindow, InitialStateOfTheWindow) {
    EXPECT_EQ(frame().GetTitle(), "Vortanel Editor");
    EXPECT_EQ(frame().GetClientSize(), wxSize(640, 480));
    wxMenuBar* bar = frame().GetMenuBar();
    // An assertion, not an expectation: the loop below asks for labels 0 to 3 and must not run
    // with fewer menus.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    const char* titles[] = {"&Fichier", "&Edition", "&Carte", "?"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    struct Item {
        int id;
        wxString label;
        bool enabled;
    } items[] = {
        {kNewId, "&Nouveau", true},
        {kOpenId, "&Ouvrir", true},
        {kSaveId, "Enregistrer", false},
        {kSaveAsId, "Enregistrer sous ...", false},
        {kQuitId, "Quitter", true},
        {kClearMapId, "Vider la carte", true},
        {kFillWithDirtId, "Remplir de terre", true},
        {kFillEmptyWithDirtId, "Remplir le vide de terre", true},
        {kPropertiesId, wxString::FromUTF8("Modifier des propriétés"), false},
        {kAboutId, "A propos", true},
    };
    for (const Item& item : items) {
        wxMenuItem* menuItem = bar->FindItem(item.id);
        ASSERT_NE(menuItem, nullptr) << item.id;
        EXPECT_EQ(menuItem->GetItemLabel(), item.label);
        EXPECT_EQ(menuItem->IsEnabled(), item.enabled) << item.id;
    }
    wxToolBar* tools = frame().GetToolBar();
    ASSERT_EQ(tools, frame().toolBar);
    EXPECT_TRUE(tools->GetToolEnabled(kBrushToolId));
    EXPECT_TRUE(tools->GetToolState(kBrushToolId));
    EXPECT_TRUE(tools->GetToolEnabled(kSelectionToolId));
    EXPECT_FALSE(tools->GetToolEnabled(kPropertiesToolId));
    EXPECT_EQ(frame().mapEditor.tool, 0);
    EXPECT_EQ(frame().mapEditor.brush, 5);
    // The window starts with the left button held back, so a test that paints must first move the
    // mouse over the panel with the button up.
    EXPECT_TRUE(frame().waitLeftRelease);
}

TEST_F(MainWindow, OnlyTheDrawingPanelGrows) {
    const wxPoint paletteAt = frame().palette[13]->GetPosition();
    const wxSize panel = frame().sdlPanel->GetSize();
    frame().SetClientSize(900, 600);
    // The client area goes from 640 x 480 to 900 x 600, and the panel must take the whole gain:
    // 260 wide, 120 high.
    const wxSize grown = panel + wxSize(260, 120);
    EXPECT_TRUE(waitFor([&] { return frame().sdlPanel->GetSize() == grown; }))
        << "the panel is " << frame().sdlPanel->GetSize().x << " x "
        << frame().sdlPanel->GetSize().y;
    EXPECT_EQ(frame().palette[13]->GetPosition(), paletteAt);
    // The next turn of the redraw cycle replaces the surface.
    const SDL_Surface* const* surface = &frame().sdlPanel->surface;
    EXPECT_TRUE(waitFor([&] {
        // The surface is read through the address of the panel's member, since a copied pointer
        // would still name the old surface after the replacement; it may also be null.
        return *surface != nullptr && (*surface)->w == surfaceSide(grown.x) &&
               (*surface)->h == surfaceSide(grown.y);
    }));
}

// The side is rounded down to a multiple of 4, then 4 is added: 643 gives 640 + 4 = 644, and 644
// gives 648. The surface is thus 1 to 4 pixels larger than the panel, and never empty.
TEST_F(MainWindow, SurfaceSidesAreRoundedDownToFourPlusFour) {
    // clang-format off
    const std::pair<int, int> sides[] = {
        {640, 644},
        {641, 644},
        {643, 644},
        {644, 648},
        {0, 4},
        {480, 484},
    };
    // clang-format on
    for (auto [panel, surface] : sides)
        EXPECT_EQ(surfaceSide(panel), surface) << panel;
}

TEST_F(MainWindow, ToolClicksChooseTheTool) {
    CaptureStdout trace;
    sendCommand(kSelectionToolId);
    EXPECT_EQ(trace.text(), "tool 1 selected\n");
    EXPECT_EQ(frame().mapEditor.tool, 1);
    trace.clear();
    sendCommand(kBrushToolId);
    EXPECT_EQ(trace.text(), "tool 0 selected\n");
    EXPECT_EQ(frame().mapEditor.tool, 0);
}

TEST_F(MainWindow, ReleasingOverAPaletteEntrySelectsIt) {
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    PaletteEntry** palette = frame().palette;
    // Entry 0 is highlighted at the start although the brush is 5: the palette index and the brush
    // value are separate numbers.
    EXPECT_EQ(palette[0]->GetBackgroundColour(), highlight);
    Mouse mouse;
    CaptureStdout trace;
    mouse.moveTo(palette[3]->GetScreenRect().GetPosition() + wxPoint(27, 27));
    mouse.press();
    EXPECT_EQ(trace.text(), "") << "pressing selects nothing";
    EXPECT_EQ(frame().paletteIndex, 0);
    mouse.release();
    EXPECT_EQ(trace.text(), "brush 3 selected\n");
    EXPECT_EQ(frame().paletteIndex, 3);
    EXPECT_EQ(frame().mapEditor.brush, 3);
    EXPECT_EQ(palette[3]->GetBackgroundColour(), highlight);
    EXPECT_NE(palette[0]->GetBackgroundColour(), highlight);

    trace.clear();
    mouse.click(palette[2]->GetScreenRect().GetPosition() + wxPoint(27, 27));
    EXPECT_EQ(trace.text(), "brush 2 selected\n") << "the red diamond entry paints random diamonds";
    trace.clear();
    mouse.moveTo(palette[5]->GetScreenRect().GetPosition() + wxPoint(27, 27));
    mouse.press(wxMOUSE_BTN_RIGHT);
    mouse.release(wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(trace.text(), "") << "the right button does nothing";
    // Counting over the whole palette catches an earlier entry that kept its highlight, which a
    // look at the newest one alone would miss.
    int highlighted = 0;
    for (int i = 0; i < kPaletteSize; ++i)
        highlighted += palette[i]->GetBackgroundColour() == highlight;
    EXPECT_EQ(highlighted, 1);
}

TEST_F(MainWindow, TheMousePaintsAndPansOverTheDrawingPanel) {
    attachMap(12, 9);
    frame().mapEditor.setBrush(9);
    Mouse mouse;
    mouse.moveTo(panelPoint(300, 300)); // a motion with the button up clears waitLeftRelease
    EXPECT_FALSE(frame().waitLeftRelease);
    CaptureStdout trace;
    // Panel point (120, 72) divided by 48 gives column 2, row 1; cells are indexed column first.
    mouse.click(panelPoint(2 * 48 + 24, 48 + 24));
    EXPECT_EQ(frame().map.cells[2][1], 9);
    EXPECT_NE(trace.text().find("mouse : 120, 72 left\n"), std::string::npos) << trace.text();

    mouse.moveTo(panelPoint(300, 200));
    mouse.press(wxMOUSE_BTN_RIGHT);
    mouse.moveTo(panelPoint(270, 180));
    mouse.release(wxMOUSE_BTN_RIGHT);
    // The drag goes 30 left and 20 up, and the offset grows by the same amounts: it moves against
    // the pointer, so the map follows the hand.
    EXPECT_EQ(frame().viewOffset.x, 30);
    EXPECT_EQ(frame().viewOffset.y, 20);

    sendCommand(kSelectionToolId);
    // The point is (250, 250) on the panel and (280, 270) on the map once the offset is added,
    // which is cell (5, 5) either way.
    mouse.click(panelPoint(5 * 48 + 10, 5 * 48 + 10));
    EXPECT_EQ(frame().map.cells[5][5], 0) << "the selection tool does not paint";
}

TEST_F(MainWindow, WaitLeftReleaseHoldsTheLeftButtonBack) {
    attachMap(10, 10);
    frame().mapEditor.setBrush(4);
    Mouse mouse;
    mouse.moveTo(panelPoint(4 * 48 + 20, 4 * 48 + 20));
    // Set after the move, because a motion with the button up would clear it again.
    frame().waitLeftRelease = true;
    mouse.press();
    // A motion with the button down would normally paint too, so both the press and the drag are
    // shown to be held back.
    mouse.moveTo(panelPoint(4 * 48 + 25, 4 * 48 + 25));
    EXPECT_EQ(frame().map.cells[4][4], 0) << "held back until a release is seen";
    EXPECT_TRUE(frame().waitLeftRelease);
    mouse.release();
    EXPECT_FALSE(frame().waitLeftRelease);
    // Far enough from the last press that the toolkit does not make a double click of it.
    mouse.moveTo(panelPoint(4 * 48 + 40, 4 * 48 + 40));
    mouse.press();
    mouse.release();
    EXPECT_EQ(frame().map.cells[4][4], 4);
}

TEST_F(MainWindow, TheScreenShowsTheTilesAndTheHighlight) {
    attachMap(6, 4);
    const int32_t values[] = {5, 3, 22, 27, 16, 8};
    for (int i = 0; i < 6; ++i)
        frame().map.cells[i][i % 4] = values[i];
    Mouse mouse;
    mouse.click(frame().palette[7]->GetScreenRect().GetPosition() + wxPoint(27, 27));

    // The monster at cell (4, 0) is not black once the redraw cycle has drawn the map.
    SDL_Surface* const& surface = frame().sdlPanel->surface;
    ASSERT_TRUE(waitFor([&] {
        const wxColour monster = surfacePixel(surface, 4 * 48 + 24, 24);
        return monster.Red() + monster.Green() + monster.Blue() > 60;
    }));

    // The panel on screen shows its surface pixel for pixel, and the surface holds the tiles
    // where the rendering tests say. The screen is read again until it does or time runs out.
    const wxPoint origin = frame().sdlPanel->GetScreenPosition();
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxPoint band = frame().palette[7]->GetScreenRect().GetPosition() +
                         wxPoint(6, 6); // a transparent corner of the picture
    int compared = 0, mismatched = 0;
    wxColour bandShown;
    waitFor(
        [&] {
            const wxImage screen = screenshot();
            if (!screen.IsOk())
                return false;
            compared = mismatched = 0;
            for (int i = 0; i < 6; ++i) {
                const int cellX = i * 48, cellY = (i % 4) * 48;
                for (int y = cellY + 2; y < cellY + 46; y += 3)
                    for (int x = cellX + 2; x < cellX + 46; x += 3) {
                        const int sx = origin.x + x, sy = origin.y + y;
                        ++compared;
                        mismatched += imagePixel(screen, sx, sy) != surfacePixel(surface, x, y);
                    }
            }
            bandShown = imagePixel(screen, band.x, band.y);
            return mismatched == 0 && bandShown == highlight;
        },
        30000);
    EXPECT_GT(compared, 0) << "no screenshot could be read";
    EXPECT_EQ(mismatched, 0) << "of " << compared;
    EXPECT_EQ(bandShown, highlight);
}

// Panning draws only what comes into view, and the panel puts the view together from a
// surface that it wraps around: the screen must still show, pixel for pixel, the map as a
// full render draws it at the offset reached.
TEST_F(MainWindow, AfterADragTheScreenShowsTheMapAsAFullRenderDraws) {
    attachMap(30, 20);
    for (int c = 0; c < 30; ++c)
        for (int r = 0; r < 20; ++r)
            frame().map.cells[c][r] = (c * 7 + r * 3) % 5 == 0 ? kStoneCell : (c + r) % 4 + 3;
    Mouse mouse;
    mouse.moveTo(panelPoint(300, 250));
    mouse.press(wxMOUSE_BTN_RIGHT);
    for (int step = 1; step <= 6; ++step) {
        // A frame between steps, so that each one draws only the strips that came in.
        const long paintsBefore = handledEvents(wxEVT_PAINT);
        mouse.moveTo(panelPoint(300 - step * 23, 250 - step * 17));
        ASSERT_TRUE(waitFor([&] { return handledEvents(wxEVT_PAINT) > paintsBefore; }, 5000));
    }
    mouse.release(wxMOUSE_BTN_RIGHT);
    ASSERT_EQ(frame().viewOffset.x, 6 * 23);
    ASSERT_EQ(frame().viewOffset.y, 6 * 17);

    const wxSize size = frame().sdlPanel->GetClientSize();
    UniqueSurface expected(createViewSurface(surfaceSide(size.x), surfaceSide(size.y)));
    frame().mapEditor.render(expected.get(), size.x, size.y);
    const wxPoint origin = frame().sdlPanel->GetScreenPosition();
    int compared = 0, mismatched = 0;
    waitFor(
        [&] {
            const wxImage screen = screenshot();
            if (!screen.IsOk())
                return false;
            compared = mismatched = 0;
            for (int y = 0; y < size.y && origin.y + y < screen.GetHeight(); y += 2)
                for (int x = 0; x < size.x && origin.x + x < screen.GetWidth(); x += 2) {
                    ++compared;
                    mismatched += imagePixel(screen, origin.x + x, origin.y + y) !=
                                  surfacePixel(expected.get(), x, y);
                }
            return compared > 0 && mismatched == 0;
        },
        30000);
    EXPECT_GT(compared, 1000) << "no screenshot could be read";
    EXPECT_EQ(mismatched, 0) << "of " << compared;
}
