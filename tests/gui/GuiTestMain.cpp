#include "GuiTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>
// Last: Xlib's macros (None, Status...) would clash with the toolkit's names.
#include <X11/Xlib.h>

wxIMPLEMENT_APP_NO_MAIN(SDLApp);

namespace {

// Sees every event before it is handled. Since handling follows at once within the same
// dispatch, a count read between two turns of the loop counts handled events.
class EventLog : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        ++counts[event.GetEventType()];
        if (wxMouseEvent* mouse = dynamic_cast<wxMouseEvent*>(&event)) {
            if (wxWindow* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
                lastMouse = window->ClientToScreen(mouse->GetPosition());
        }
        return Event_Skip;
    }
    std::map<wxEventType, long> counts;
    wxPoint lastMouse{-1, -1};
};

EventLog eventLog;

} // namespace

void flushEvents() {
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

bool waitFor(const std::function<bool()>& fact, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!fact()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        flushEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

long handledEvents(wxEventType type) {
    return eventLog.counts[type];
}

wxPoint lastMouseScreenPosition() {
    return eventLog.lastMouse;
}

namespace {
// Puts the pointer in a corner that no window covers, so that a new window starts without any
// mouse event, as at a real start. The simulator needs a window of the application to exist.
void parkPointer() {
    wxUIActionSimulator().MouseMove(0, 0);
    EXPECT_TRUE(waitFor([] { return wxGetMousePosition() == wxPoint(0, 0); }));
}
} // namespace

void GuiTest::SetUp() {
    const long paintsBefore = handledEvents(wxEVT_PAINT);
    {
        CaptureStdout capture;
        wxGetApp().openMainWindow();
        startupOutput = capture.text();
    }
    ASSERT_TRUE(waitFor([&] {
        return handledEvents(wxEVT_PAINT) > paintsBefore && frame().sdlPanel->surface != nullptr &&
               frame().IsShownOnScreen();
    })) << "the main window was never painted";
}

void GuiTest::TearDown() {
    mainFrame* window = wxGetApp().frame;
    if (window == nullptr)
        return;
    if (!wxPendingDelete.Member(window))
        parkPointer();
    if (!wxPendingDelete.Member(window))
        window->Destroy();
    EXPECT_TRUE(waitFor([&] { return !wxTopLevelWindows.Find(window); }))
        << "the main window was not destroyed";
    wxGetApp().frame = nullptr;
}

void sendCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&frame());
    frame().ProcessWindowEvent(event);
}

void Mouse::moveTo(const wxPoint& screen) {
    if (wxGetMousePosition() == screen)
        return;
    simulator.MouseMove(screen);
    EXPECT_TRUE(waitFor([&] { return lastMouseScreenPosition() == screen; }))
        << "no motion event at " << screen.x << ", " << screen.y;
}

namespace {
wxEventType buttonEvent(int button, bool down) {
    if (button == wxMOUSE_BTN_RIGHT)
        return down ? wxEVT_RIGHT_DOWN : wxEVT_RIGHT_UP;
    return down ? wxEVT_LEFT_DOWN : wxEVT_LEFT_UP;
}

// Presses handled so far: a second press soon after the first reaches the application as a
// double click instead.
long handledPresses(int button) {
    const wxEventType doubleClick =
        button == wxMOUSE_BTN_RIGHT ? wxEVT_RIGHT_DCLICK : wxEVT_LEFT_DCLICK;
    return handledEvents(buttonEvent(button, true)) + handledEvents(doubleClick);
}
} // namespace

void Mouse::press(int button) {
    const long before = handledPresses(button);
    simulator.MouseDown(button);
    EXPECT_TRUE(waitFor([&] { return handledPresses(button) > before; }))
        << "the button press was not handled";
}

void Mouse::release(int button) {
    const long before = handledEvents(buttonEvent(button, false));
    simulator.MouseUp(button);
    EXPECT_TRUE(waitFor([&] { return handledEvents(buttonEvent(button, false)) > before; }))
        << "the button release was not handled";
}

// The toolkit's own libraries (fontconfig, D-Bus, GLib) keep some allocations until the
// process ends; leaks are looked for in the map and view tests.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {
void failOnAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "toolkit assertion in " << function.utf8_string() << ": " << condition.utf8_string()
        << " " << message.utf8_string();
}
} // namespace

int main(int argc, char** argv) {
    // Some tests read the X server on a connection of their own, from a thread of their own.
    XInitThreads();
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    wxSetAssertHandler(failOnAssert);
    // Quiet settings and accessibility back ends, as under any virtual display.
    setenv("GSETTINGS_BACKEND", "memory", 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    // Still cursors: one picture each, which a test reading the server's cursor can know,
    // however slowly it reads on a loaded machine.
    setenv("XCURSOR_ANIM", "false", 1);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    // One application for the whole process; the tests build their windows themselves.
    wxTheApp->SetExitOnFrameDelete(false);
    wxEvtHandler::AddFilter(&eventLog);
    {
        wxFrame* hidden =
            new wxFrame(nullptr, wxID_ANY, "pointer", wxPoint(1100, 900), wxSize(50, 50));
        hidden->Show();
        parkPointer();
        hidden->Destroy();
        flushEvents();
    }
    const int result = RUN_ALL_TESTS();
    wxEvtHandler::RemoveFilter(&eventLog);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
