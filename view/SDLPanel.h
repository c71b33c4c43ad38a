// The main window's drawing area: owns an SDL surface that the MapEditor renders into
// while the application is idle, shows it on every paint and forwards the mouse.
#pragma once

#include <SDL.h>
#include <cairo.h>
#include <cstdint>
#include <wx/panel.h>

class MapEditor;

class SDLPanel : public wxPanel {
public:
    SDL_Surface* surface = nullptr; // owned; the view wraps around it (MapEditor::renderWrapped)
    int16_t mousePos[2] = {0, 0};   // x then y of the last mouse event
    bool leftDown = false;
    bool rightDown = false;
    MapEditor* editor;     // not owned
    bool* waitLeftRelease; // the main window's flag, not owned

    SDLPanel(wxWindow* parent, wxWindowID id, MapEditor* editor, bool* waitLeftRelease);
    ~SDLPanel() override;

    // One step of the redraw cycle: renders the map and repaints when the picture changed.
    void redraw();

private:
    // The surface's pixels as cairo sees them, made once per surface: painting hands them to
    // the window's own cairo context without converting or copying them first.
    cairo_surface_t* shownPixels = nullptr; // owned
    // Whether the window was asked, while on screen, for pixels it shares and for painting
    // without a back buffer.
    bool askedTheWindow = false;

    void replaceSurface(int width, int height);
    void handlePaint(wxPaintEvent& event);
    void handleEraseBackground(wxEraseEvent& event);
    void handleIdle(wxIdleEvent& event);
    void handleMouse(wxMouseEvent& event);

    wxDECLARE_CLASS(SDLPanel);
    wxDECLARE_EVENT_TABLE();
};
