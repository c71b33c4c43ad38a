// Open, Save and Save as, with the overwrite question.
#include "FileCommands.h"
#include "BusyCursor.h"
#include "FileFailureReasons.h"
#include "InterruptedSave.h"
#include "MapFileErrors.h"
#include "MapLoadError.h"
#include "MessageBoxes.h"
#include "WxText.h"
#include "mainFrame.h"

#include <sys/stat.h>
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
    // lstat opens nothing, so a FIFO or a device cannot make it wait, and it sees what the
    // user cannot read, and a link whatever it leads to.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

namespace {

// A path shown in a message box, in UTF-8 as the shared failure sentence is made.
std::string shownPath(const std::string& path) {
    return std::string(fromFilePath(path).utf8_str());
}

wxString causeOf(const SaveResult& result, PlaceStyle style) {
    return wxString::FromUTF8(saveFailureCause(result, shownPath, style));
}

} // namespace

wxString noBackupQuestion(const std::string& path, const SaveResult& result) {
    return fr("Impossible de faire une copie de sécurité de \"") + fromFilePath(path) + "\" (" +
           causeOf(result, PlaceStyle::kAfterColon) +
           fr("). Si l'enregistrement est interrompu, la carte sera perdue. Enregistrer quand "
              "même ?");
}

wxString interruptedSaveQuestion(const std::string& path, const std::string& backup,
                                 bool incomplete) {
    return fr("La dernière sauvegarde de \"") + fromFilePath(path) +
           (incomplete ? fr("\" a été interrompue : le fichier est incomplet.")
                       : fr("\" a été interrompue.")) +
           fr("\nSa copie de sécurité est gardée dans \"") + fromFilePath(backup) +
           fr("\".\nOuvrir la copie de sécurité à la place ? (« Non » ouvre le fichier tel "
              "qu'il est.)");
}

wxString saveFailureMessage(const std::string& path, const SaveResult& result) {
    // The folder is named when it is the cause: the path shown first is the file's.
    const wxString cause = causeOf(result, PlaceStyle::kInParentheses);
    const bool incomplete = result.failure == SaveFailure::kLeftIncomplete;
    wxString message = fr("Impossible d'enregistrer la carte dans \"") + fromFilePath(path) +
                       (incomplete ? fr("\" : le fichier est incomplet.")
                                   : fr("\" : le fichier n'a pas été modifié.")) +
                       fr("\nCause : ") + cause + ".";
    const std::string kept = keptOldContent(result);
    if (!kept.empty())
        message += fr("\nL'ancien contenu est gardé dans \"") + fromFilePath(kept) + "\".";
    return message;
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

bool mainFrame::openFile(const std::string& path) {
    // Before anything else: the file may hold part of a save, and its backup the whole map.
    const InterruptedSave found = findInterruptedSave(path);
    if (found.interrupted && !found.backup.empty()) {
        switch (askYesNoCancel(this, interruptedSaveQuestion(path, found.backup, found.incomplete),
                               "Attention")) {
        case wxID_YES:
            return loadFile(path, found.backup);
        case wxID_NO:
            break;
        default:
            return false;
        }
    }
    // Without a backup, an incomplete file is refused by the reader, which says why.
    return loadFile(path);
}

bool mainFrame::loadFile(const std::string& path, const std::string& contentPath) {
    wxString failure;
    {
        BusyCursor busy; // the largest maps take seconds
        try {
            map.load(contentPath.empty() ? path : contentPath);
            fileName = path;
            mapEditor.setMap(&map);
            enableMapCommands();
            updateTitle();
        } catch (const MapLoadError& error) {
            // The editor's message, then why, as a failed save says it.
            failure =
                fromFilePath(error.message()) + fr("\nCause : ") + fr(error.cause.c_str()) + ".";
        }
    }
    // On failure the map, its file name and the title stay as they were, so a later Save
    // cannot overwrite the file that failed to load.
    if (!failure.empty())
        showError(this, failure, "Erreur");
    return failure.empty();
}

bool mainFrame::writeFile(const std::string& path) {
    SaveOptions options;
    SaveResult saved;
    for (;;) {
        {
            BusyCursor busy; // the largest maps take seconds
            saved = map.save(path, options);
        }
        if (saved.failure != SaveFailure::kNoBackup || options.withoutBackup)
            break;
        // Nothing changed yet: the designer decides whether the map may be put at risk.
        if (!askYesNo(this, noBackupQuestion(path, saved), "Attention"))
            return false;
        options.withoutBackup = true;
    }
    if (saved)
        return true;
    showError(this, saveFailureMessage(path, saved), "Erreur");
    return false;
}

void mainFrame::onOpen(wxCommandEvent&) {
    wxFileDialog dialog(this, "Ouvrir une carte", "", "", kWildcard, wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK)
        openFile(toFilePath(chosenPath(dialog)));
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
