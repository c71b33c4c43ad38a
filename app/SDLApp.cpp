#include "SDLApp.h"

#include "WindowLayout.h"
#include "mainFrame.h"

#include <SDL.h>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

wxIMPLEMENT_CLASS(SDLApp, wxApp);

bool SDLApp::Initialize(int& argc, wxChar** argv) {
    // Before anything is written: a file size limit (ulimit -f) then fails a save with EFBIG,
    // which is told, instead of ending the editor and losing the map.
    std::signal(SIGXFSZ, SIG_IGN);
    if (wxApp::Initialize(argc, argv))
        return true;
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "vortanel-editor : impossible d'ouvrir l'affichage graphique (DISPLAY=\"%s\") : "
                 "l'éditeur ne peut pas démarrer.\n",
                 display != nullptr ? display : "");
    return false;
}

bool SDLApp::OnInit() {
    // The base OnInit is not called: the command line is ignored.
    // wxWidgets keeps GTK from adopting the desktop's locale, which would leave GTK's own
    // dialogs (the file chooser) in English on a French desktop. Only the language of
    // messages is taken: numbers keep the C locale that the map files are read in.
    std::setlocale(LC_MESSAGES, "");
    openMainWindow();
    return true;
}

mainFrame* SDLApp::openMainWindow() {
    frame = new mainFrame();
    frame->SetClientSize(kStartClientWidth, kStartClientHeight);
    frame->Centre(wxBOTH);
    frame->Show(true);
    SetTopWindow(frame);
    // Once the window is on screen.
    frame->CallAfter(&mainFrame::reportMissingImages);
    return frame;
}

int SDLApp::OnExit() {
    SDL_Quit();
    return wxApp::OnExit();
}
