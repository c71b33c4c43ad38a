// The tile palette: 14 entries beside the drawing panel; releasing the left button over one
// highlights it and selects its brush.
#include "PaletteEntry.h"
#include "TileImages.h"
#include "mainFrame.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace {
// The cell value each entry shows, and the brush it selects. They differ at entry 2: it
// shows the red diamond and paints a diamond of random colour.
const int32_t kPaletteImages[kPaletteSize] = {5, 0, 28, 3, 1, 4, 16, 17, 6, 7, 8, 9, 20, 22};
const int32_t kPaletteBrushes[kPaletteSize] = {5, 0, 2, 3, 1, 4, 16, 17, 6, 7, 8, 9, 20, 22};
} // namespace

void mainFrame::buildPalette(wxWindow* parent, wxSizer* grid) {
    for (int i = 0; i < kPaletteSize; ++i) {
        const wxString path = wxString(kMediaFolder) + tileFileName(kPaletteImages[i]);
        palette[i] = new PaletteEntry(parent, i, wxBitmap(path, wxBITMAP_TYPE_PNG));
        palette[i]->Bind(wxEVT_LEFT_UP, &mainFrame::onPaletteClick, this);
        grid->Add(palette[i], 0, 0, 0);
    }
    palette[paletteIndex]->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    mapEditor.setBrush(kPaletteBrushes[paletteIndex]);
}

void mainFrame::onPaletteClick(wxMouseEvent& event) {
    palette[paletteIndex]->SetBackgroundColour(wxNullColour);
    palette[paletteIndex]->Refresh(true);
    const int i = event.GetId();
    palette[i]->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    palette[i]->Refresh(true);
    paletteIndex = i;
    mapEditor.setBrush(kPaletteBrushes[i]);
}
