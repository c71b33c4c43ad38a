// What it costs to get a 1920 x 1080 frame onto the window, against rendering that frame.
// Each frame is a new view offset, as while panning: the drawing panel renders it, paints it
// and the X server has drawn it (a round trip waits for that) before the next one. Run under
// an X display at least 1920 x 1080 large (scripts/bench.sh does).
#include "CaptureStdout.h"
#include "MapEditor.h"
#include "SDLPanel.h"
#include "TestMaps.h"
#include "ViewSurface.h"

#include <chrono>
#include <cstdio>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

wxIMPLEMENT_APP_NO_MAIN(wxApp);

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 120;
constexpr double kTarget = 3.0;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A different view of the map for frame i, as a drag to and fro gives.
void moveView(ViewOffset& offset, int i) {
    offset.x = 200 + (i % 20) * 12;
    offset.y = 150 + (i % 20) * 7;
}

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

    // Rendering alone, into a surface like the panel's.
    UniqueSurface target(createViewSurface(surfaceSide(kWidth), surfaceSide(kHeight)));
    double renderSeconds = 1e9, threadSeconds = 1e9, frameSeconds = 1e9;
    for (int round = 0; round < 3; ++round) { // the best of three, on a shared machine
        auto start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            moveView(offset, i);
            editor.render(target.get(), kWidth, kHeight);
        }
        renderSeconds = std::min(renderSeconds, secondsSince(start) / kFrames);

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
    const double paint = (frameSeconds - renderSeconds) / renderSeconds;
    const double threadPaint = (threadSeconds - renderSeconds) / renderSeconds;
    std::printf("render of a 1920 x 1080 frame: %.2f ms\n", renderSeconds * 1e3);
    std::printf("render and paint on the GUI thread: %.2f ms\n", threadSeconds * 1e3);
    std::printf("render, paint and display by the X server: %.2f ms\n", frameSeconds * 1e3);
    std::printf("%-52s %8.2f %8s\n", "paint on the GUI thread / render (for information)",
                threadPaint, "-");
    std::printf("%-52s %8.2f %8.2f %s\n", "paint until shown / render of the frame", paint, kTarget,
                paint <= kTarget ? "ok" : "OVER");
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    return paint <= kTarget ? 0 : 2;
}
