// A GoogleTest binary that owns the editor's application object. Every test gets a main window
// of its own, built like the program's and destroyed at the end. Modal dialogs are answered
// through wxTEST_DIALOG; an unmet or unexpected one fails the test instead of blocking. Waits
// are for facts (an event handled, a window painted), bounded so that a fault fails instead
// of hanging.
#pragma once

#include "CaptureStdout.h"
#include "PaletteEntry.h"
#include "SDLApp.h"
#include "SDLPanel.h"
#include "mainFrame.h"
#include "mapProperties.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <wx/testing.h>
#include <wx/uiaction.h>

class GTestModalHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;
    void ReportFailure(const wxString& message) override {
        ADD_FAILURE() << message.utf8_string();
        throw std::runtime_error(message.utf8_string());
    }
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook

// The properties dialog is answered by a function that fills it in and returns its result.
template <> class wxExpectModal<mapProperties> : public wxExpectModalBase<mapProperties> {
public:
    explicit wxExpectModal(std::function<int(mapProperties*)> answer)
        : answer_(std::move(answer)) {}

protected:
    int OnInvoked(mapProperties* dialog) const override { return answer_(dialog); }

private:
    std::function<int(mapProperties*)> answer_;
};

// Runs the event loop until `fact` holds or `timeoutMs` passes; returns whether it holds.
bool waitFor(const std::function<bool()>& fact, int timeoutMs = 20000);

// Lets the event loop handle what is already queued, without waiting for anything.
void flushEvents();

// How many events of `type` the application has handled so far, and where the pointer was
// (in screen coordinates) at the last mouse event.
long handledEvents(wxEventType type);
wxPoint lastMouseScreenPosition();

// A fresh main window per test, as the program builds it at start-up, shown and painted
// before the test begins; destroyed at the end, whatever the test did to it.
class GuiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the window wrote to standard output while it was built.
    std::string startupOutput;
};

// The test's main window.
inline mainFrame& frame() {
    return *wxGetApp().frame;
}

// Sends a menu or tool command to the frame as the toolkit would.
void sendCommand(int id);

// Real mouse input through the X server; each action returns once the application has
// handled the event it causes.
class Mouse {
public:
    void moveTo(const wxPoint& screen);
    void press(int button = wxMOUSE_BTN_LEFT);
    void release(int button = wxMOUSE_BTN_LEFT);
    void click(const wxPoint& screen) {
        moveTo(screen);
        press();
        release();
    }

private:
    wxUIActionSimulator simulator;
};
