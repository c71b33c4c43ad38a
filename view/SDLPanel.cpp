#include "SDLPanel.h"

#include "MapEditor.h"
#include "ViewSurface.h"

#include <cstring>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/utils.h>

wxIMPLEMENT_CLASS(SDLPanel, wxPanel);

wxBEGIN_EVENT_TABLE(SDLPanel, wxPanel)
    EVT_PAINT(SDLPanel::handlePaint)
    EVT_ERASE_BACKGROUND(SDLPanel::handleEraseBackground)
    EVT_IDLE(SDLPanel::handleIdle)
    EVT_LEFT_DOWN(SDLPanel::handleMouse)
    EVT_LEFT_UP(SDLPanel::handleMouse)
    EVT_RIGHT_DOWN(SDLPanel::handleMouse)
    EVT_RIGHT_UP(SDLPanel::handleMouse)
    EVT_MOTION(SDLPanel::handleMouse)
wxEND_EVENT_TABLE()

namespace {
constexpr int kPanelId = 10001;
constexpr int kRedrawPauseMs = 33;
} // namespace

SDLPanel::SDLPanel(wxWindow* parent, MapEditor* mapEditor, bool* waitFlag)
    : wxPanel(parent, kPanelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      editor(mapEditor), waitLeftRelease(waitFlag) {
    // We paint every pixel ourselves.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Starts the redraw cycle as soon as the event loop turns.
    wxIdleEvent start;
    start.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(start);
}

SDLPanel::~SDLPanel() {
    if (surface != nullptr)
        SDL_FreeSurface(surface);
}

void SDLPanel::ensureSurface() {
    if (surface != nullptr)
        return;
    const wxSize size = GetSize();
    surface = createViewSurface(surfaceSide(size.x), surfaceSide(size.y));
}

void SDLPanel::redraw() {
    ensureSurface();
    if (surface == nullptr)
        return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)
        return;
    const wxSize size = GetSize();
    if (surfaceSide(size.x) != surface->w || surfaceSide(size.y) != surface->h) {
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        surface = createViewSurface(surfaceSide(size.x), surfaceSide(size.y));
        if (surface == nullptr)
            return;
    }
    editor->render(surface, size.x, size.y);

    const size_t bytes = static_cast<size_t>(surface->pitch) * surface->h;
    const uint8_t* pixels = static_cast<const uint8_t*>(surface->pixels);
    const bool changed =
        shownFrame.size() != bytes || std::memcmp(shownFrame.data(), pixels, bytes) != 0;
    if (changed)
        shownFrame.assign(pixels, pixels + bytes);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (changed)
        Refresh(false);
}

void SDLPanel::handleIdle(wxIdleEvent& event) {
    redraw();
    wxMilliSleep(kRedrawPauseMs);
    // GTK sends no further idle event once the queue is empty and nothing was painted.
    event.RequestMore();
}

void SDLPanel::handlePaint(wxPaintEvent&) {
    if (surface == nullptr || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)) {
        wxPaintDC validate(this);
        return;
    }
    wxBitmap bitmap;
    {
        // Wraps the surface's packed rows without copying them.
        wxImage image(surface->w, surface->h, static_cast<unsigned char*>(surface->pixels), true);
        bitmap = wxBitmap(image, -1);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    wxBufferedPaintDC dc(this, bitmap, wxBUFFER_CLIENT_AREA);
}

void SDLPanel::handleEraseBackground(wxEraseEvent&) {}

void SDLPanel::handleMouse(wxMouseEvent& event) {
    mousePos[0] = static_cast<int16_t>(event.GetX());
    mousePos[1] = static_cast<int16_t>(event.GetY());
    leftDown = event.LeftIsDown();
    rightDown = event.RightIsDown();
    if (!event.LeftIsDown())
        *waitLeftRelease = false;
    if (*waitLeftRelease)
        leftDown = false;
    editor->applyMouse(mousePos, leftDown, rightDown);
}
