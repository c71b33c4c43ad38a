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
#include "SurfacePixels.h"
#include "WxText.h"
#include "mainFrame.h"
#include "mapProperties.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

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

// A button label as shown: GTK writes the mnemonic mark as "_", wxWidgets as "&".
inline wxString withoutMnemonic(wxString label) {
    label.Replace("_", "");
    label.Replace("&", "");
    return label;
}

// A message box whose text and caption are checked before it is answered.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(wxString message, wxString caption, int answer)
        : message_(std::move(message)), caption_(std::move(caption)), answer_(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        if (!message_.empty()) {
            EXPECT_EQ(dialog->GetMessage().utf8_string(), message_.utf8_string());
        }
        EXPECT_EQ(dialog->GetTitle().utf8_string(), caption_.utf8_string());
        EXPECT_FALSE(wxIsBusy()) << "no busy cursor over a message";
        // French buttons whatever the system's language; a question defaults to "Non".
        if (dialog->GetMessageDialogStyle() & wxYES_NO) {
            EXPECT_EQ(withoutMnemonic(dialog->GetYesLabel()), "Oui");
            EXPECT_EQ(withoutMnemonic(dialog->GetNoLabel()), "Non");
            EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxNO_DEFAULT);
        } else {
            EXPECT_EQ(dialog->GetOKLabel(), "OK");
        }
        return answer_;
    }

private:
    wxString message_, caption_;
    int answer_;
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

// Point (x, y) of the drawing panel on the screen.
inline wxPoint panelPoint(int x, int y) {
    return frame().sdlPanel->ClientToScreen(wxPoint(x, y));
}

// Gives the frame's map the size `width` x `height` and shows it in the panel.
inline void attachMap(uint16_t width, uint16_t height) {
    frame().map.resize(width, height);
    CaptureStdout quiet;
    frame().mapEditor.setMap(&frame().map);
}

// A pixel of an SDL surface, in whatever format, as a colour; black while the surface is not
// there yet or where the pixel is outside it.
inline wxColour surfacePixel(const SDL_Surface* surface, int x, int y) {
    if (surface == nullptr || x >= surface->w || y >= surface->h)
        return *wxBLACK;
    const uint32_t rgb = rgbAt(surface, x, y);
    return wxColour(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// A pixel of an image, such as one read from the screen, as a colour.
inline wxColour imagePixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Sends a menu or tool command to the frame as the toolkit would.
void sendCommand(int id);

// Makes a new map with what the properties dialog proposes (30 x 20 empty cells, "Sans Nom").
inline void newMapWithDefaults() {
    CaptureStdout quiet;
    wxTEST_DIALOG(sendCommand(kNewId), wxExpectModal<mapProperties>([](mapProperties* dialog) {
                      return dialog->apply() ? mapProperties::kConfirmed
                                             : mapProperties::kCancelled;
                  }));
}

// The message of a save to `path` that failed for `cause` (UTF-8) and left the file as it was.
inline wxString saveFailure(const std::string& path, const std::string& cause) {
    return fr("Impossible d'enregistrer la carte dans \"") + path +
           fr("\" : le fichier n'a pas été modifié.\nCause : ") + fr(cause.c_str()) + ".";
}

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
