#include "SDLApp.h"

#include "mainFrame.h"

#include <SDL.h>

wxIMPLEMENT_CLASS(SDLApp, wxApp);

bool SDLApp::OnInit() {
    // The base OnInit is not called: the command line is ignored.
    openMainWindow();
    return true;
}

mainFrame* SDLApp::openMainWindow() {
    frame = new mainFrame();
    frame->SetClientSize(640, 480);
    frame->Centre(wxBOTH);
    frame->Show(true);
    SetTopWindow(frame);
    return frame;
}

int SDLApp::OnExit() {
    SDL_Quit();
    return wxApp::OnExit();
}
