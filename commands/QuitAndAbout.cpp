// Quitting after confirmation, from the menu or the close box, and the About box.
#include "MessageBoxes.h"
#include "WxText.h"
#include "mainFrame.h"

void mainFrame::confirmQuit() {
    if (askYesNo(this, fr("Voulez-vous quitter l'éditeur sans sauvegarder ?"),
                 "Quitter Vortanel Editor"))
        Destroy();
}

void mainFrame::onQuit(wxCommandEvent&) {
    confirmQuit();
}

void mainFrame::onClose(wxCloseEvent& event) {
    // A close that cannot be refused (the session ends) is obeyed at once.
    if (!event.CanVeto())
        Destroy();
    else
        confirmQuit();
}

void mainFrame::onAbout(wxCommandEvent&) {
    showInformation(this,
                    fr("Éditeur de niveaux : l'équipe Vortanel\n"
                       "                     et son atelier graphique\n"
                       "\n"
                       "Le jeu de mineur est une création de l'équipe Vortanel"),
                    "Vortanel Editor");
}
