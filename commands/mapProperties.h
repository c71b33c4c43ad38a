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
    // changed, when a field holds what a map cannot take: a number that is not whole or out
    // of its range, a name with a control character or one outside ISO-8859-1.
    bool apply();
    void onCancel(wxCommandEvent& event);

private:
    // What the name field showed when the dialog opened: while it still does, the map keeps
    // its name as it is, even one the field cannot show whole or that holds line breaks.
    wxString openingName;

    void buildLayout(bool editMode);
    // Tells the user why the entries cannot be applied; the dialog stays open.
    void refuse(const wxString& message);
    // Reads a number field; tells the user and returns false when it is not one in 0..`max`.
    bool readField(const wxTextCtrl* field, int64_t max, const char* mustBe, int64_t& value);
};
