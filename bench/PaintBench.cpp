// What it costs the drawing panel to get a 1920 x 1080 frame onto the window, against what
// the machine itself needs to show a frame of that size and format there. Each frame is a new
// view offset, as while panning: the panel renders it, paints it and the X server has drawn it
// (a round trip waits for that) before the next one. Run under an X display at least
// 1920 x 1080 large (scripts/bench.sh does).
#include "CaptureStdout.h"
#include "MapEditor.h"
#include "SDLPanel.h"
#include "TestMaps.h"
#include "ViewSurface.h"

#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/init.h>
#include <wx/utils.h>

wxIMPLEMENT_APP_NO_MAIN(wxApp);

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 120;
// The bare display below is one copy of the frame by the X server, from memory it shares
// with this process into the window: the least any paint path needs. The panel's path makes
// that copy as a repeating fill (the view wraps around its surface), about a sixth dearer in
// the X server, and goes through the toolkit's paint event (invalidation, a round trip, the
// paint context): 1.2 to 1.5 times the bare display when measured. Each further copy of the
// frame's 8 MB adds about one bare display (a back buffer costs two, and clearing it): a
// single one crosses 2.0, which leaves the rest for a busy machine.
constexpr double kTarget = 2.0;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A different view of the map for frame i, as a drag to and fro gives.
void moveView(ViewOffset& offset, int i) {
    offset.x = 200 + (i % 20) * 12;
    offset.y = 150 + (i % 20) * 7;
}

// The bare display of a frame: a cairo image in the window's own shared memory, in the
// panel's pixel format, holding a rendered frame, painted as it is onto the window.
class BareDisplay {
public:
    explicit BareDisplay(wxWindow* window) : window(window) {
        wxClientDC dc(window);
        wxGraphicsContext* graphics = dc.GetGraphicsContext();
        if (graphics != nullptr)
            pixels = cairo_surface_create_similar_image(
                cairo_get_target(static_cast<cairo_t*>(graphics->GetNativeContext())),
                CAIRO_FORMAT_RGB24, kWidth, kHeight);
    }
    ~BareDisplay() {
        if (pixels != nullptr)
            cairo_surface_destroy(pixels);
    }
    BareDisplay(const BareDisplay&) = delete;
    BareDisplay& operator=(const BareDisplay&) = delete;

    // False when no image of the window's kind could be made.
    bool fill(MapEditor& editor) {
        if (pixels == nullptr || cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_get_type(pixels) != CAIRO_SURFACE_TYPE_IMAGE)
            return false;
        UniqueSurface over(viewSurfaceOver(cairo_image_surface_get_data(pixels), kWidth, kHeight,
                                           cairo_image_surface_get_stride(pixels)));
        if (over == nullptr)
            return false;
        editor.render(over.get(), kWidth, kHeight);
        cairo_surface_mark_dirty(pixels);
        return true;
    }

    void show() {
        // Told that the pixels changed, as a new frame would: nothing is kept from the last one.
        cairo_surface_flush(pixels);
        cairo_surface_mark_dirty(pixels);
        wxClientDC dc(window);
        cairo_t* cairo = static_cast<cairo_t*>(dc.GetGraphicsContext()->GetNativeContext());
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cairo, pixels, 0, 0);
        cairo_paint(cairo);
        cairo_surface_flush(cairo_get_target(cairo));
    }

private:
    wxWindow* window;
    cairo_surface_t* pixels = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    setenv("GSETTINGS_BACKEND", "memory", 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "paint_bench: no display\n");
        return 1;
    }
    CaptureStdout quiet; // the editor's trace lines; the figures are printed with printf
    ViewOffset offset;
    MapEditor editor(&offset);
    Map map = mixedMap(200, 200);
    editor.setMap(&map);
    bool waitLeftRelease = true;

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "paint bench", wxPoint(0, 0));
    SDLPanel* panel = new SDLPanel(frame, wxID_ANY, &editor, &waitLeftRelease);
    frame->SetClientSize(kWidth, kHeight);
    frame->Show();
    const auto shown = Clock::now();
    while ((panel->GetSize() != wxSize(kWidth, kHeight) || panel->surface == nullptr) &&
           secondsSince(shown) < 30)
        wxYield();
    if (panel->GetSize() != wxSize(kWidth, kHeight)) {
        std::fprintf(stderr, "paint_bench: the screen is smaller than %d x %d\n", kWidth, kHeight);
        return 1;
    }

    BareDisplay bare(panel);
    if (!bare.fill(editor)) {
        std::fprintf(stderr, "paint_bench: the window gives no image of its own kind\n");
        return 1;
    }

    // Rendering alone, into a surface like the panel's.
    UniqueSurface target(createViewSurface(surfaceSide(kWidth), surfaceSide(kHeight)));
    double renderSeconds = 1e9, wrappedSeconds = 1e9, bareSeconds = 1e9, threadSeconds = 1e9,
           frameSeconds = 1e9;
    for (int round = 0; round < 3; ++round) { // the best of three, on a shared machine
        auto start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            moveView(offset, i);
            editor.render(target.get(), kWidth, kHeight);
        }
        renderSeconds = std::min(renderSeconds, secondsSince(start) / kFrames);

        // The panel's own rendering: only the pixels that come into view, as its redraw does.
        start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            moveView(offset, i);
            editor.renderWrapped(target.get(), kWidth, kHeight);
        }
        wrappedSeconds = std::min(wrappedSeconds, secondsSince(start) / kFrames);
        editor.forgetRenderedFrame(); // the panel's surface no longer holds the last frame

        // The baseline: the bare display of a frame, until the X server has drawn it.
        wxGetMousePosition();
        start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            bare.show();
            wxGetMousePosition();
        }
        bareSeconds = std::min(bareSeconds, secondsSince(start) / kFrames);

        // The GUI thread's part: the panel's redraw step and the paint.
        start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            moveView(offset, i);
            panel->redraw(); // renders, then paints at once
        }
        threadSeconds = std::min(threadSeconds, secondsSince(start) / kFrames);
        wxGetMousePosition();

        // The whole path: the same, and the X server's drawing.
        start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            moveView(offset, i);
            panel->redraw();
            wxGetMousePosition(); // a round trip: the server has drawn the frame
        }
        frameSeconds = std::min(frameSeconds, secondsSince(start) / kFrames);
    }
    // The panel's path without its rendering, which the bare display does not do.
    const double paint = (frameSeconds - wrappedSeconds) / bareSeconds;
    const double threadPaint = (threadSeconds - renderSeconds) / renderSeconds;
    std::printf("render of a 1920 x 1080 frame: %.2f ms\n", renderSeconds * 1e3);
    std::printf("the panel's render of the part that comes into view: %.2f ms\n",
                wrappedSeconds * 1e3);
    std::printf("render and paint on the GUI thread: %.2f ms\n", threadSeconds * 1e3);
    std::printf("render, paint and display by the X server: %.2f ms\n", frameSeconds * 1e3);
    std::printf("bare display of a frame by the X server: %.2f ms\n", bareSeconds * 1e3);
    std::printf("%-52s %8.2f %8s\n", "paint on the GUI thread / render (for information)",
                threadPaint, "-");
    std::printf("%-52s %8.2f %8.2f %s\n", "paint until shown / bare display of the frame", paint,
                kTarget, paint <= kTarget ? "ok" : "OVER");
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    return paint <= kTarget ? 0 : 2;
}
