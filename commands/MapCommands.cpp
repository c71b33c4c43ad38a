// New, the map properties command, the window title and the commands that need a map.
#include "ShownText.h"
#include "WxText.h"
#include "mainFrame.h"
#include "mapProperties.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

void mainFrame::updateTitle() {
    // A name of megabytes would pass what the X server takes in one request; the trace line
    // and the saved file keep the whole name.
    wxString title = "Vortanel Editor - " + shownName(map.name, kTitleNameLength);
    if (!fileName.empty())
        title += " - " + onOneLine(fromFilePath(fileName));
    SetTitle(title);
}

void mainFrame::enableMapCommands() {
    toolBar->EnableTool(kPropertiesToolId, true);
    mapMenu->Enable(kPropertiesId, true);
    fileMenu->Enable(kSaveId, true);
    fileMenu->Enable(kSaveAsId, true);
}

void mainFrame::onNew(wxCommandEvent&) {
    mapProperties dialog(this);
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() != mapProperties::kConfirmed)
        return;
    map = dialog.newMap; // the previous map is dropped without a question
    fileName.clear();
    mapEditor.setMap(&map);
    updateTitle();
    enableMapCommands();
}

void mainFrame::onProperties(wxCommandEvent&) {
    mapProperties dialog(this, &map);
    dialog.Centre(wxBOTH);
    dialog.ShowModal(); // a confirmed dialog has already changed the map
    mapEditor.setMap(&map);
    updateTitle();
}
