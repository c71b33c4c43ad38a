#include "GuiTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <wx/app.h>
#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(SDLApp);

std::string startupOutput;

void pumpEvents(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void sendCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&frame());
    frame().ProcessWindowEvent(event);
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
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    wxSetAssertHandler(failOnAssert);
    // Quiet settings and accessibility back ends, as under any virtual display.
    setenv("GSETTINGS_BACKEND", "memory", 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    {
        CaptureStdout capture;
        wxTheApp->CallOnInit();
        startupOutput = capture.text();
    }
    pumpEvents(300);
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
