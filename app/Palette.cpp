// The tile palette: 14 entries beside the drawing panel; releasing the left button over one
// highlights it and selects its brush.
#include "CellCodes.h"
#include "PaletteEntry.h"
#include "SurfaceBitmap.h"
#include "mainFrame.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace {
// Each entry: the cell value whose image it shows, and the brush it selects. They differ
// only for the diamond, which shows the red one and paints a diamond of random colour.
struct PaletteRow {
    int32_t image;
    int32_t brush;
};
const PaletteRow kPaletteRows[kPaletteSize] = {
    {kAvatarCell, kAvatarCell},
    {kEmptyCell, kEmptyCell}, // the eraser
    {kRedDiamondCell, kRandomDiamondBrush},
    {kStoneCell, kStoneCell},
    {kDirtCell, kDirtCell},
    {kAmoebaCell, kAmoebaCell},
    {kBlueMonsterCell, kBlueMonsterCell},
    {kRedMonsterCell, kRedMonsterCell},
    {kFirstStoneWallCell, kFirstStoneWallCell},
    {kSecondStoneWallCell, kSecondStoneWallCell},
    {kThirdStoneWallCell, kThirdStoneWallCell},
    {kLastStoneWallCell, kLastStoneWallCell},
    {kFirstIndestructibleWallCell, kFirstIndestructibleWallCell},
    {kExitCell, kExitCell},
};
} // namespace

void mainFrame::buildPalette(wxWindow* parent, wxSizer* grid) {
    for (int i = 0; i < kPaletteSize; ++i) {
        // The map view's own decoded image: each tile file is read once. One that could not
        // be loaded is already among the missing images, and its entry stays empty.
        palette[i] = new PaletteEntry(
            parent, i, bitmapOfSurface(mapEditor.tileSet.images[kPaletteRows[i].image]));
        palette[i]->Bind(wxEVT_LEFT_UP, &mainFrame::onPaletteClick, this);
        grid->Add(palette[i], 0, 0, 0);
    }
    palette[paletteIndex]->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    mapEditor.setBrush(kPaletteRows[paletteIndex].brush);
}

void mainFrame::onPaletteClick(wxMouseEvent& event) {
    palette[paletteIndex]->SetBackgroundColour(wxNullColour);
    palette[paletteIndex]->Refresh(true);
    const int i = event.GetId();
    palette[i]->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    palette[i]->Refresh(true);
    paletteIndex = i;
    mapEditor.setBrush(kPaletteRows[i].brush);
}
