// The editor's only top-level window and the owner of its state: the map being edited, its
// file name, the editing state and the view offset.
#pragma once

#include "Map.h"
#include "MapEditor.h"
#include "ViewOffset.h"

#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/frame.h>

class PaletteEntry;
class SDLPanel;
class wxMenu;
class wxToolBar;

// Command and tool ids.
enum {
    kFrameId = 10000,
    kPanelId = 10001,
    kNewId = 10002,
    kOpenId = 10003,
    kSaveId = 10004,
    kSaveAsId = 10005,
    kQuitId = 10006,
    kClearMapId = 10007,
    kFillWithDirtId = 10008,
    kFillEmptyWithDirtId = 10009,
    kPropertiesId = 10010,
    kAboutId = 10012,
    kBrushToolId = 20,
    kSelectionToolId = 21,
    kPropertiesToolId = 22,
};

constexpr int kPaletteSize = 14;

class mainFrame : public wxFrame {
public:
    SDLPanel* sdlPanel = nullptr;
    ViewOffset viewOffset;
    MapEditor mapEditor;
    PaletteEntry* palette[kPaletteSize] = {};
    int paletteIndex = 0;
    Map map;
    std::string fileName; // in the file system's encoding
    bool waitLeftRelease = true;
    wxToolBar* toolBar = nullptr;
    wxMenu* mapMenu = nullptr;
    wxMenu* fileMenu = nullptr;
    // Tile and toolbar image files that could not be loaded, each once.
    std::vector<std::string> missingImages;

    mainFrame();
    // Tells the user, in one message, which images could not be loaded; nothing when none.
    void reportMissingImages();

    // Toolbar and palette (app/Palette.cpp, app/mainFrame.cpp).
    void onToolClick(wxCommandEvent& event);
    void onPaletteClick(wxMouseEvent& event);

    // "Fichier" menu (commands/FileCommands.cpp, commands/QuitAndAbout.cpp).
    void onNew(wxCommandEvent& event);
    void onOpen(wxCommandEvent& event);
    void onSave(wxCommandEvent& event);
    void onSaveAs(wxCommandEvent& event);
    // Opens `path`: when its last save was interrupted and left a backup, first asks whether
    // to open the backup instead (the file stays the current file), the file as it is, or
    // nothing. False when nothing was opened.
    bool openFile(const std::string& path);
    // Loads `path` (or the bytes of `contentPath`, when given) into the map; on success `path`
    // becomes the current file. False (the user told, nothing changed) when the file cannot
    // be used.
    bool loadFile(const std::string& path, const std::string& contentPath = "");
    // Writes the map to `path`; where no backup can be made first for a save in place, asks
    // whether to save without one. Tells the user and returns false when that fails.
    bool writeFile(const std::string& path);
    void onQuit(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    void confirmQuit();

    // "Edition" menu (commands/EditCommands.cpp).
    void onClearMap(wxCommandEvent& event);
    void onFillWithDirt(wxCommandEvent& event);
    void onFillEmptyWithDirt(wxCommandEvent& event);

    // "Carte" menu, the properties tool and the title (commands/MapCommands.cpp).
    void onProperties(wxCommandEvent& event);
    void updateTitle();
    void enableMapCommands();

    // "?" menu (commands/QuitAndAbout.cpp).
    void onAbout(wxCommandEvent& event);

private:
    // An image of the media folder, or an empty bitmap noted in missingImages: the toolkit's
    // own message, in English, is not shown.
    wxBitmap loadImage(const std::string& fileName, wxBitmapType type);
    void buildMenus();
    void buildToolBar();
    void buildPalette(wxWindow* parent, wxSizer* grid);

    wxDECLARE_CLASS(mainFrame);
    wxDECLARE_EVENT_TABLE();
};
