// Building the main window: menus, toolbar, content layout; the toolbar's tool handler.
#include "mainFrame.h"

#include "MessageBoxes.h"
#include "SDLPanel.h"
#include "TileImages.h"
#include "WindowLayout.h"
#include "WxText.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

wxIMPLEMENT_CLASS(mainFrame, wxFrame);

wxBEGIN_EVENT_TABLE(mainFrame, wxFrame)
    EVT_MENU(kNewId, mainFrame::onNew)
    EVT_MENU(kOpenId, mainFrame::onOpen)
    EVT_MENU(kSaveId, mainFrame::onSave)
    EVT_MENU(kSaveAsId, mainFrame::onSaveAs)
    EVT_MENU(kQuitId, mainFrame::onQuit)
    EVT_MENU(kClearMapId, mainFrame::onClearMap)
    EVT_MENU(kFillWithDirtId, mainFrame::onFillWithDirt)
    EVT_MENU(kFillEmptyWithDirtId, mainFrame::onFillEmptyWithDirt)
    EVT_MENU(kPropertiesId, mainFrame::onProperties)
    EVT_MENU(kAboutId, mainFrame::onAbout)
    EVT_CLOSE(mainFrame::onClose)
wxEND_EVENT_TABLE()

mainFrame::mainFrame() : mapEditor(&viewOffset), missingImages(mapEditor.tileSet.missing) {
    // The initialisers above rely on the members' order in the class: viewOffset, then mapEditor,
    // then missingImages, which starts as a copy of the tile set's list. The fixed seed makes
    // std::rand give the same sequence at every start.
    std::srand(0);
    std::cout << "ok" << std::endl;
    // The base class was default-constructed, so the native window exists from here on; the menus,
    // the toolbar and the child windows below need it.
    Create(nullptr, kFrameId, "Vortanel Editor", wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX |
               wxRESIZE_BORDER,
           "frame");
    buildMenus();
    // Must come before buildToolBar, which loads PNG files. The test avoids registering a second
    // handler; wxImage owns the one added.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    buildToolBar();

    // As the frame's one child besides its bars, this panel is resized with the client area, and
    // its sizer then lays out the palette column at its own width and gives the drawing panel the
    // rest.
    wxPanel* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    content->SetSizer(row);
    wxBoxSizer* paletteColumn = new wxBoxSizer(wxVERTICAL);
    row->Add(paletteColumn, 0, wxALL, kPaletteSpacing);
    // The panel receives the addresses of this frame's own members, so both work on the same
    // editing state.
    sdlPanel = new SDLPanel(content, kPanelId, &mapEditor, &waitLeftRelease);
    row->Add(sdlPanel, 1, wxEXPAND, 0);
    // Ten rows, of which the palette fills seven. A flexible grid gives the empty rows no
    // height, so the palette keeps its pitch in a 480-pixel-high window instead of being
    // squeezed to fit ten rows.
    wxFlexGridSizer* grid =
        new wxFlexGridSizer(10, kPaletteColumns, kPaletteSpacing, kPaletteSpacing);
    paletteColumn->Add(grid, 0, 0, 0);
    buildPalette(content, grid);
}

void mainFrame::buildMenus() {
    fileMenu = new wxMenu;
    fileMenu->Append(kNewId, "&Nouveau");
    fileMenu->Append(kOpenId, "&Ouvrir");
    fileMenu->AppendSeparator();
    fileMenu->Append(kSaveId, "Enregistrer");
    // Both save commands start disabled, like the properties entry and tool below; the "Edition"
    // commands do not.
    fileMenu->Enable(kSaveId, false);
    fileMenu->Append(kSaveAsId, "Enregistrer sous ...");
    fileMenu->Enable(kSaveAsId, false);
    fileMenu->AppendSeparator();
    fileMenu->Append(kQuitId, "Quitter");

    wxMenu* editMenu = new wxMenu;
    editMenu->Append(kClearMapId, "Vider la carte");
    editMenu->Append(kFillWithDirtId, "Remplir de terre");
    editMenu->Append(kFillEmptyWithDirtId, "Remplir le vide de terre");

    mapMenu = new wxMenu;
    mapMenu->Append(kPropertiesId, fr("Modifier des propriétés"));
    mapMenu->Enable(kPropertiesId, false);

    wxMenu* helpMenu = new wxMenu;
    helpMenu->Append(kAboutId, "A propos");

    wxMenuBar* bar = new wxMenuBar;
    bar->Append(fileMenu, "&Fichier");
    bar->Append(editMenu, "&Edition");
    bar->Append(mapMenu, "&Carte");
    bar->Append(helpMenu, "?");
    // The bar owns the menus and the frame now owns the bar, so nothing here is deleted by hand.
    SetMenuBar(bar);
}

void mainFrame::buildToolBar() {
    toolBar = CreateToolBar(wxTB_HORIZONTAL, wxID_ANY, "toolbar");
    toolBar->SetToolBitmapSize(wxSize(kTileSize, kTileSize));
    // Adjacent radio tools form one group, closed by the separator: choosing one releases the
    // other, and the first starts pressed.
    toolBar->AddRadioTool(kBrushToolId, "tool", loadImage("pinceau 2.png", wxBITMAP_TYPE_ANY));
    toolBar->AddRadioTool(kSelectionToolId, "tool", loadImage("selection.png", wxBITMAP_TYPE_ANY));
    toolBar->AddSeparator();
    toolBar->AddTool(kPropertiesToolId, "tool", loadImage("proprietes.png", wxBITMAP_TYPE_ANY));
    toolBar->EnableTool(kPropertiesToolId, false);
    toolBar->Realize();

    // A toolbar click arrives as a menu event carrying the tool's id. These ids are bound here
    // rather than in the event table; the properties tool shares its handler with the menu entry.
    Bind(wxEVT_MENU, &mainFrame::onToolClick, this, kBrushToolId);
    Bind(wxEVT_MENU, &mainFrame::onToolClick, this, kSelectionToolId);
    Bind(wxEVT_MENU, &mainFrame::onProperties, this, kPropertiesToolId);
}

wxBitmap mainFrame::loadImage(const std::string& fileName, wxBitmapType type) {
    // Silences wxWidgets' log until the function returns; a failed load is noted in missingImages
    // instead.
    wxLogNull quiet;
    wxBitmap bitmap(fromFilePath(mapEditor.tileSet.folder.path + fileName), type);
    // The list already holds the tile images that failed, so the search keeps a name from being
    // listed twice.
    if (!bitmap.IsOk() &&
        std::find(missingImages.begin(), missingImages.end(), fileName) == missingImages.end())
        missingImages.push_back(fileName);
    return bitmap;
}

void mainFrame::reportMissingImages() {
    if (missingImages.empty())
        return;
    wxString list;
    for (const std::string& name : missingImages)
        list += "\n    " + fromFilePath(name);
    // Every folder looked in: the working directory's first, which held no image when the
    // installed one was looked in too.
    const std::vector<std::string>& searched = mapEditor.tileSet.folder.searched;
    // `searched` must hold at least one folder, since its first is read in both cases. With "a/"
    // and "b/" the text becomes "Dossiers des images : a/ (aucune image), puis b/".
    wxString folders =
        searched.size() == 1
            ? fr("Dossier des images : ") + fromFilePath(searched[0])
            : fr("Dossiers des images : ") + fromFilePath(searched[0]) + fr(" (aucune image)");
    for (size_t i = 1; i < searched.size(); ++i)
        folders += fr(", puis ") + fromFilePath(searched[i]);
    showError(this,
              fr("Ces images manquent ou ne peuvent pas être lues :") + list + "\n\n" + folders +
                  fr("\n\nLes cases qui les utilisent restent noires ; les entrées de la "
                     "palette et les outils, vides."),
              "Images manquantes");
}

void mainFrame::onToolClick(wxCommandEvent& event) {
    // Ids 20 and 21 become tools 0 and 1, so the two ids must stay consecutive and in the order of
    // setTool's numbers.
    mapEditor.setTool(event.GetId() - kBrushToolId);
}
