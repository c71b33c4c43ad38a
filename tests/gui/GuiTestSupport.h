// A GoogleTest binary that owns the editor's application object. Modal dialogs are answered
// through wxTEST_DIALOG; an unmet or unexpected one fails the test instead of blocking.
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

// What the application wrote to standard output while starting.
extern std::string startupOutput;

inline mainFrame& frame() {
    return *wxGetApp().frame;
}

// Lets the event loop run for about `milliseconds`.
void pumpEvents(int milliseconds = 150);

// Sends a menu or tool command to the frame as the toolkit would.
void sendCommand(int id);
