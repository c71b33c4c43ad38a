// One palette picture: a square window that paints its background colour (the highlight
// band) around its centred tile image. A native static bitmap may ignore that colour.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

class PaletteEntry : public wxWindow {
public:
    PaletteEntry(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap);

private:
    wxBitmap bitmap_;
    void onPaint(wxPaintEvent& event);
};
