// The modal dialog in which the user gives a map its name, size and diamond goal: builds a
// new map (New) or edits the main window's map in place (map properties command).
#pragma once

#include "Map.h"

#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

class mapProperties : public wxDialog {
public:
    // What ShowModal returns: the entries applied, or the dialog cancelled.
    static constexpr int kConfirmed = 1;
    static constexpr int kCancelled = 0;

    wxStaticText* nameLabel = nullptr;
    wxStaticText* widthLabel = nullptr;
    wxStaticText* heightLabel = nullptr;
    wxStaticText* goalLabel = nullptr;
    wxTextCtrl* nameText = nullptr;
    wxTextCtrl* widthText = nullptr;
    wxTextCtrl* heightText = nullptr;
    wxTextCtrl* goalText = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* confirmButton = nullptr;
    Map* targetMap = nullptr; // edit mode: the edited map, not owned
    Map newMap;               // new-map mode: receives the result

    // New-map mode.
    explicit mapProperties(wxWindow* parent);
    // Edit mode, on a map that outlives the dialog.
    mapProperties(wxWindow* parent, Map* map);

    void onConfirm(wxCommandEvent& event);
    // Applies the fields to the target map. False, with the user told why and nothing
    // changed, when a size is over the limit or the name has a character ISO-8859-1 lacks.
    bool apply();
    void onCancel(wxCommandEvent& event);

private:
    void buildLayout(bool editMode);
    // Tells the user why the entries cannot be applied; the dialog stays open.
    void refuse(const wxString& message);
};
