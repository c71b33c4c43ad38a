#include "mapProperties.h"

#include "MapLimits.h"
#include "MessageBoxes.h"
#include "TextHelpers.h"
#include "WxText.h"

#include <new>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Reads a field as C's atoi would and keeps its low 16 bits, so -1 reads as 65535.
uint16_t fieldNumber(const wxTextCtrl* field) {
    return static_cast<uint16_t>(atoiWrapping(field->GetValue().utf8_str()));
}
} // namespace

mapProperties::mapProperties(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, fr("Propriétés de la carte"), wxDefaultPosition, wxSize(366, 225),
               wxDEFAULT_DIALOG_STYLE) {
    buildLayout(false);
}

mapProperties::mapProperties(wxWindow* parent, Map* map)
    : wxDialog(parent, wxID_ANY, fr("Propriétés de la carte"), wxDefaultPosition, wxSize(366, 225),
               wxDEFAULT_DIALOG_STYLE),
      targetMap(map) {
    buildLayout(true);
    nameText->SetValue(fromLatin1(map->name));
    widthText->SetValue(intToString(map->width));
    heightText->SetValue(intToString(map->height));
    goalText->SetValue(intToString(map->diamondGoal));
}

void mapProperties::buildLayout(bool editMode) {
    nameLabel = new wxStaticText(this, wxID_ANY, "Nom", wxDefaultPosition, wxSize(100, 17), 0);
    widthLabel = new wxStaticText(this, wxID_ANY, "Largeur", wxDefaultPosition, wxSize(-1, 17), 0);
    heightLabel = new wxStaticText(this, wxID_ANY, "Hauteur", wxDefaultPosition, wxSize(-1, 20), 0);
    goalLabel = new wxStaticText(this, wxID_ANY, "Objectif en diamant", wxDefaultPosition,
                                 wxSize(-1, 17), 0);
    nameText = new wxTextCtrl(this, wxID_ANY, "Sans Nom", wxDefaultPosition, wxSize(-1, 22), 0);
    widthText = new wxTextCtrl(this, wxID_ANY, "30", wxDefaultPosition, wxDefaultSize, 0);
    heightText = new wxTextCtrl(this, wxID_ANY, "20", wxDefaultPosition, wxDefaultSize, 0);
    goalText = new wxTextCtrl(this, wxID_ANY, "10", wxDefaultPosition, wxDefaultSize, 0);
    confirmButton = new wxButton(this, wxID_ANY, editMode ? "Modifier" : fr("Créer"),
                                 wxDefaultPosition, wxDefaultSize, 0);
    cancelButton = new wxButton(this, wxID_ANY, "Annuler", wxDefaultPosition, wxDefaultSize, 0);

    wxBoxSizer* labels = new wxBoxSizer(wxVERTICAL);
    labels->Add(nameLabel, 0, wxTOP, 5);
    labels->Add(widthLabel, 0, wxTOP, 25);
    labels->Add(heightLabel, 0, wxTOP, 8);
    labels->Add(goalLabel, 0, wxTOP, 20);
    wxBoxSizer* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(nameText, 0, wxEXPAND, 5);
    fields->Add(widthText, 0, wxEXPAND | wxTOP, 20);
    fields->Add(heightText, 0, wxEXPAND | wxTOP, 5);
    fields->Add(goalText, 0, wxEXPAND | wxTOP, 20);
    wxBoxSizer* fieldsRow = new wxBoxSizer(wxHORIZONTAL);
    fieldsRow->Add(labels, 1, wxALL, 5);
    fieldsRow->Add(fields, 1, wxALL, 5);
    // Alignment flags that a box sizer ignores along its own direction are left out: the
    // toolkit rejects them.
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(confirmButton, 0, wxALL, 5);
    buttons->Add(0, 0, 1, wxLEFT, 40);
    buttons->Add(cancelButton, 0, wxALL, 5);
    wxBoxSizer* body = new wxBoxSizer(wxVERTICAL);
    body->Add(fieldsRow, 1, wxEXPAND, 5);
    body->Add(buttons, 1, wxALIGN_CENTER_HORIZONTAL | wxTOP, 60);
    wxBoxSizer* root = new wxBoxSizer(wxVERTICAL);
    root->Add(body, 1, wxEXPAND, 5);

    confirmButton->Bind(wxEVT_BUTTON, &mapProperties::onConfirm, this);
    cancelButton->Bind(wxEVT_BUTTON, &mapProperties::onCancel, this);
    // Escape cancels, as in any dialog (the buttons do not carry the standard ids).
    SetEscapeId(cancelButton->GetId());
    SetSizer(root);
    // The 366 x 225 layout was made for smaller widgets than GTK 3 draws: grow as much as
    // needed to keep the buttons on the dialog, never shrink.
    wxSize size = GetSize();
    size.IncTo(root->ComputeFittingWindowSize(this));
    SetSize(size);
    Layout();
}

void mapProperties::refuse(const wxString& message) {
    showError(this, message, fr("Propriétés de la carte"));
}

void mapProperties::onConfirm(wxCommandEvent&) {
    if (apply())
        EndModal(kConfirmed);
}

bool mapProperties::apply() {
    Map& target = targetMap != nullptr ? *targetMap : newMap;
    std::string name;
    if (!toLatin1(nameText->GetValue(), name)) {
        refuse(fr("Le nom ne peut contenir que des lettres de l'alphabet latin (ISO-8859-1)."));
        return false;
    }
    const uint16_t width = fieldNumber(widthText), height = fieldNumber(heightText);
    if (width > kMaxMapSide || height > kMaxMapSide) {
        refuse(wxString::Format(fr("La largeur et la hauteur vont de 0 à %d cases."),
                                static_cast<int>(kMaxMapSide)));
        return false;
    }
    try {
        target.resize(width, height);
    } catch (const std::bad_alloc&) {
        refuse(fr("Mémoire insuffisante pour une carte de cette taille."));
        return false;
    }
    target.name = name;
    target.diamondGoal = fieldNumber(goalText);
    return true;
}

void mapProperties::onCancel(wxCommandEvent&) {
    EndModal(kCancelled);
}
