// Open, Save and Save as, with the overwrite question.
#include "FileCommands.h"
#include "BusyCursor.h"
#include "MapFileErrors.h"
#include "MapLoadError.h"
#include "MessageBoxes.h"
#include "WxText.h"
#include "mainFrame.h"

#include <cstdio>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

const char* const kWildcard = "Carte au format xml (*.xml)|*.xml";

// GTK's dialog reports an empty GetPath when its path was set without it being shown, as
// scripted answers do; the folder and the file name are right in every case.
wxString chosenPath(const wxFileDialog& dialog) {
    wxString path = dialog.GetPath();
    if (path.empty() && !dialog.GetFilename().empty())
        path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
    return path;
}

} // namespace

bool fileExists(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

void splitPath(const std::string& path, std::string& folder, std::string& file) {
    // A backslash is an ordinary character of file names on this system.
    auto isSeparator = [](char c) { return c == '/'; };
    size_t end = path.size();
    while (end > 1 && isSeparator(path[end - 1]))
        --end;
    size_t start = end;
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    file = path.substr(start, end - start);
    if (start == 0) {
        folder = ".";
        return;
    }
    size_t folderEnd = start;
    while (folderEnd > 1 && isSeparator(path[folderEnd - 1]))
        --folderEnd;
    folder = path.substr(0, folderEnd);
}

bool mainFrame::loadFile(const std::string& path) {
    std::string failure;
    {
        BusyCursor busy; // the largest maps take seconds
        try {
            map.load(path);
            fileName = path;
            mapEditor.setMap(&map);
            enableMapCommands();
            updateTitle();
        } catch (const MapLoadError& error) {
            failure = error.message;
        }
    }
    // On failure the map, its file name and the title stay as they were, so a later Save
    // cannot overwrite the file that failed to load.
    if (!failure.empty())
        showError(this, fromFilePath(failure), "Erreur");
    return failure.empty();
}

bool mainFrame::writeFile(const std::string& path) {
    SaveResult saved;
    {
        BusyCursor busy; // the largest maps take seconds
        saved = map.save(path);
    }
    if (saved)
        return true;
    showError(this,
              fr("Impossible d'enregistrer la carte dans \"") + fromFilePath(path) +
                  fr("\" : le fichier n'a pas été modifié.\nCause : ") +
                  fr(saveFailureReason(saved.error).c_str()) + ".",
              "Erreur");
    return false;
}

void mainFrame::onOpen(wxCommandEvent&) {
    wxFileDialog dialog(this, "Ouvrir une carte", "", "", kWildcard, wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK)
        loadFile(toFilePath(chosenPath(dialog)));
    waitLeftRelease = true;
}

void mainFrame::onSave(wxCommandEvent& event) {
    if (fileName.empty())
        onSaveAs(event);
    else
        writeFile(fileName);
}

void mainFrame::onSaveAs(wxCommandEvent&) {
    std::string folder, file;
    if (!fileName.empty())
        splitPath(fileName, folder, file);
    wxFileDialog dialog(this, "Enregistrer la carte", fromFilePath(folder), fromFilePath(file),
                        kWildcard, wxFD_SAVE);
    if (dialog.ShowModal() == wxID_OK) {
        const std::string chosen = toFilePath(chosenPath(dialog));
        bool write = true;
        if (chosen != fileName && fileExists(chosen)) {
            write = askYesNo(this, fr("Voulez-vous écraser ") + fromFilePath(chosen) + " ?",
                             "Attention");
        }
        if (write && writeFile(chosen)) {
            fileName = chosen;
            updateTitle();
        }
    }
    waitLeftRelease = true;
}
