#include "SDLPanel.h"

#include "MapEditor.h"
#include "ViewSurface.h"

#include <algorithm>
#include <gdk/gdk.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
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
    // A second press soon after the first comes as a double click instead: it is a press too.
    EVT_LEFT_DCLICK(SDLPanel::handleMouse)
    EVT_RIGHT_DCLICK(SDLPanel::handleMouse)
wxEND_EVENT_TABLE()

namespace {
constexpr int kRedrawPauseMs = 33;
} // namespace

SDLPanel::SDLPanel(wxWindow* parent, wxWindowID id, MapEditor* mapEditor, bool* waitFlag)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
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
    if (shownPixels != nullptr)
        cairo_surface_destroy(shownPixels);
}

namespace {
// Pixels that the window's cairo target can take without a copy on the way: on X11, cairo
// keeps such an image in memory shared with the X server. Null when there is no such image
// (the window is not shown yet, or the target is of another kind).
cairo_surface_t* imageLikeTheWindow(wxWindow* window, int width, int height) {
    if (!window->IsShownOnScreen())
        return nullptr;
    wxClientDC dc(window);
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    if (graphics == nullptr)
        return nullptr;
    cairo_t* cairo = static_cast<cairo_t*>(graphics->GetNativeContext());
    cairo_surface_t* image = cairo_surface_create_similar_image(cairo_get_target(cairo),
                                                                CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

// Gives the window an X window of its own, with its paint events drawn straight onto it: GTK
// otherwise paints each of them into a back buffer that it makes afresh, clears twice and
// copies onto the window, four passes over the pixels in the X server besides the one that
// shows them (three times the cost of showing them, at full-HD). Only on an X display, once
// the window is realized.
void paintWithoutBackBuffer(wxWindow* window) {
    if (wxGetDisplayInfo().type != wxDisplayX11)
        return;
    GdkWindow* drawn = window->GTKGetDrawingWindow();
    // GTK draws without a back buffer only into a window of the display's own.
    if (drawn != nullptr && gdk_window_ensure_native(drawn))
        window->SetDoubleBuffered(false);
}
} // namespace

void SDLPanel::replaceSurface(int width, int height) {
    if (surface != nullptr)
        SDL_FreeSurface(surface); // before the pixels it may borrow from shownPixels
    surface = nullptr;
    if (shownPixels != nullptr)
        cairo_surface_destroy(shownPixels);
    // Before the pixels are asked for, which are then like those of the panel's own window.
    if (!askedTheWindow && IsShownOnScreen())
        paintWithoutBackBuffer(this);
    shownPixels = imageLikeTheWindow(this, width, height);
    askedTheWindow = IsShownOnScreen();
    editor->forgetRenderedFrame();
    if (shownPixels != nullptr) {
        // The surface renders straight into cairo's pixels, in the panel's own format.
        surface = viewSurfaceOver(cairo_image_surface_get_data(shownPixels), width, height,
                                  cairo_image_surface_get_stride(shownPixels));
        if (surface != nullptr)
            return;
        cairo_surface_destroy(shownPixels);
    }
    surface = createViewSurface(width, height);
    shownPixels = nullptr;
    if (surface == nullptr)
        return;
    shownPixels = cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels),
                                                      CAIRO_FORMAT_RGB24, surface->w, surface->h,
                                                      surface->pitch);
    if (cairo_surface_status(shownPixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(shownPixels);
        shownPixels = nullptr;
    }
}

void SDLPanel::redraw() {
    const wxSize size = GetSize();
    // Also once the window is first on screen: only then can its pixels be shared.
    if (surface == nullptr || surfaceSide(size.x) != surface->w ||
        surfaceSide(size.y) != surface->h || (!askedTheWindow && IsShownOnScreen()))
        replaceSurface(surfaceSide(size.x), surfaceSide(size.y));
    if (surface == nullptr)
        return;
    // The surface is a plain memory surface: SDL never needs it locked. Cairo is told before
    // its pixels are written (the X server may still be reading the last frame) and after.
    if (shownPixels != nullptr)
        cairo_surface_flush(shownPixels);
    if (!editor->renderWrapped(surface, size.x, size.y))
        return;
    if (shownPixels != nullptr)
        cairo_surface_mark_dirty(shownPixels);
    // Painted now rather than after the pause: the X server then shows the frame while this
    // thread sleeps, instead of after it wakes up.
    Refresh(false);
    Update();
}

void SDLPanel::handleIdle(wxIdleEvent& event) {
    redraw();
    wxMilliSleep(kRedrawPauseMs);
    // GTK sends no further idle event once the queue is empty and nothing was painted.
    event.RequestMore();
}

// The surface goes straight onto the window's own cairo context. The plain route (a wxImage
// over the pixels, a wxBitmap made from it, a buffered DC) converts every frame through a
// pixbuf and a cairo surface and allocates several megabytes on the way with wxWidgets 3 on
// GTK 3: at full-HD that is tens of times the cost of rendering the frame. Here the pixels
// already have cairo's RGB24 layout, are wrapped once per surface, and are composited once,
// straight onto the window (paintWithoutBackBuffer).
void SDLPanel::handlePaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    if (shownPixels == nullptr || graphics == nullptr)
        return;
    cairo_t* cairo = static_cast<cairo_t*>(graphics->GetNativeContext());
    const wxSize area = GetClientSize();
    // The view wraps around the surface (MapEditor::renderWrapped): its right and bottom parts
    // come from the surface's left and top, which a repeating source gives in one fill. Four
    // fills of the pieces would make the X server finish each one before the next.
    const MapEditor::TargetPoint origin = editor->wrappedOrigin();
    cairo_save(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cairo, shownPixels, -origin.x, -origin.y);
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_REPEAT);
    // On a scaled screen each pixel becomes a block of pixels: the tiles stay crisp pixel art
    // instead of being blurred by cairo's default filter.
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cairo, 0, 0, std::min(area.x, surface->w), std::min(area.y, surface->h));
    cairo_fill(cairo);
    cairo_restore(cairo);
}

void SDLPanel::handleEraseBackground(wxEraseEvent&) {}

void SDLPanel::handleMouse(wxMouseEvent& event) {
    mousePos[0] = static_cast<int16_t>(event.GetX());
    mousePos[1] = static_cast<int16_t>(event.GetY());
    // A double click is a press: its button is down, whatever the state it carries says.
    const bool left = event.LeftIsDown() || event.LeftDClick();
    leftDown = left;
    rightDown = event.RightIsDown() || event.RightDClick();
    if (!left)
        *waitLeftRelease = false;
    if (*waitLeftRelease)
        leftDown = false;
    editor->applyMouse(mousePos, leftDown, rightDown);
}
