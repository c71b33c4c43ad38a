/*
 * Keeps a fixed-size square window and paints it on demand; a new background colour shows at the
 * next paint, so callers set the colour and then call Refresh.
 */
#include "PaletteEntry.h"

#include "WindowLayout.h"

#include <wx/dcclient.h>

PaletteEntry::PaletteEntry(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(kPaletteEntrySide, kPaletteEntrySide),
               wxBORDER_STATIC, "staticBitmap"),
      bitmap_(bitmap) {
    SetMinSize(wxSize(kPaletteEntrySide, kPaletteEntrySide));
    Bind(wxEVT_PAINT, &PaletteEntry::onPaint, this);
}

void PaletteEntry::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (bitmap_.IsOk()) {
        const wxSize area = GetClientSize();
        // An image larger than the area gets negative offsets, which crop both sides alike.
        dc.DrawBitmap(bitmap_, (area.x - bitmap_.GetWidth()) / 2,
                      (area.y - bitmap_.GetHeight()) / 2, true);
    }
}
