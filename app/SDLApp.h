// The application object: creates the main window at start-up, shuts SDL down at the end.
#pragma once

#include <wx/app.h>

class mainFrame;

class SDLApp : public wxApp {
public:
    mainFrame* frame = nullptr; // destroyed by the toolkit

    bool OnInit() override;
    int OnExit() override;

    wxDECLARE_CLASS(SDLApp);
};

wxDECLARE_APP(SDLApp);
