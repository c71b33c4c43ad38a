// The application object: creates the main window at start-up, shuts SDL down at the end.
#pragma once

#include <wx/app.h>

class mainFrame;

class SDLApp : public wxApp {
public:
    mainFrame* frame = nullptr; // destroyed by the toolkit

    // The toolkit's start; when no display can be opened it says so, in French, on the error
    // output (the toolkit's own word would be lost: no window can show it).
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    // Builds the main window at its starting size, centred and shown; it becomes `frame`.
    mainFrame* openMainWindow();
    int OnExit() override;

    wxDECLARE_CLASS(SDLApp);
};

wxDECLARE_APP(SDLApp);
