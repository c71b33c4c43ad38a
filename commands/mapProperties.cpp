#include "mapProperties.h"

#include "MapLimits.h"
#include "MessageBoxes.h"
#include "PropertyEntries.h"
#include "TextFieldCapacity.h"
#include "TextHelpers.h"
#include "WxText.h"

#include <new>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int64_t kMaxDiamondGoal = UINT16_MAX;

// How many characters from the start of a name (ISO-8859-1, one byte each) fit in `bytes`
// bytes of UTF-8, the text fields' encoding.
size_t charactersWithin(const std::string& name, size_t bytes) {
    size_t used = 0, end = 0;
    for (; end < name.size(); ++end) {
        used += static_cast<unsigned char>(name[end]) >= 0x80 ? 2 : 1;
        if (used > bytes)
            break;
    }
    return end;
}

} // namespace

mapProperties::mapProperties(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, fr("Propriétés de la carte"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    buildLayout(false);
}

mapProperties::mapProperties(wxWindow* parent, Map* map)
    : wxDialog(parent, wxID_ANY, fr("Propriétés de la carte"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      targetMap(map) {
    buildLayout(true);
    if (charactersWithin(map->name, kTextFieldBytes) == map->name.size()) {
        nameText->SetValue(fromLatin1(map->name));
    } else {
        // As much of it as the field holds; it stays whole unless the user replaces it.
        const wxString ellipsis = wxString::FromUTF8("…");
        nameText->SetValue(
            fromLatin1(map->name.substr(
                0, charactersWithin(map->name, kTextFieldBytes - ellipsis.utf8_str().length()))) +
            ellipsis);
        nameText->SetToolTip(wxString::Format(
            fr("Ce nom de %zu caractères est plus long que ce champ : il est gardé entier tant "
               "que vous ne modifiez pas le champ."),
            map->name.size()));
    }
    widthText->SetValue(intToString(map->width));
    heightText->SetValue(intToString(map->height));
    goalText->SetValue(intToString(map->diamondGoal));
    openingName = nameText->GetValue();
}

void mapProperties::buildLayout(bool editMode) {
    // Created in the order of the keyboard focus: labels, fields, then the buttons.
    nameLabel = new wxStaticText(this, wxID_ANY, "Nom", wxDefaultPosition, wxSize(100, -1), 0);
    widthLabel = new wxStaticText(this, wxID_ANY, "Largeur");
    heightLabel = new wxStaticText(this, wxID_ANY, "Hauteur");
    goalLabel = new wxStaticText(this, wxID_ANY, "Objectif en diamant");
    nameText = new wxTextCtrl(this, wxID_ANY, "Sans Nom");
    // Room for a name; the other fields take the same width.
    nameText->SetMinSize(wxSize(FromDIP(180), -1));
    widthText = new wxTextCtrl(this, wxID_ANY, "30");
    heightText = new wxTextCtrl(this, wxID_ANY, "20");
    goalText = new wxTextCtrl(this, wxID_ANY, "10");
    confirmButton = new wxButton(this, wxID_ANY, editMode ? "Modifier" : fr("Créer"));
    cancelButton = new wxButton(this, wxID_ANY, "Annuler");

    // Text typed or pasted past what the field holds is refused whole, with a message,
    // rather than cut to fit.
    refuseTextPastCapacity(nameText, [this] {
        refuse(wxString::Format(fr("Le texte n'a pas été ajouté : le champ du nom ne peut pas "
                                   "contenir plus de %zu octets (un caractère accentué en "
                                   "occupe deux)."),
                                kTextFieldBytes));
    });

    // Each label on the row of its field, centred on it, whatever height the toolkit gives
    // its text fields.
    wxFlexGridSizer* fields = new wxFlexGridSizer(2, 8, 12);
    fields->AddGrowableCol(1);
    const std::pair<wxStaticText*, wxTextCtrl*> rows[] = {
        {nameLabel, nameText},
        {widthLabel, widthText},
        {heightLabel, heightText},
        {goalLabel, goalText},
    };
    for (auto [label, field] : rows) {
        fields->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(field, 0, wxEXPAND);
    }
    // Confirm on the left, "Annuler" on the right, the pair centred.
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(confirmButton, 0, wxALL, 5);
    buttons->Add(0, 0, 1, wxLEFT, 40);
    buttons->Add(cancelButton, 0, wxALL, 5);
    wxBoxSizer* root = new wxBoxSizer(wxVERTICAL);
    root->Add(fields, 0, wxEXPAND | wxALL, 12);
    root->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 7);

    confirmButton->Bind(wxEVT_BUTTON, &mapProperties::onConfirm, this);
    cancelButton->Bind(wxEVT_BUTTON, &mapProperties::onCancel, this);
    // Escape cancels, as in any dialog (the buttons do not carry the standard ids).
    SetEscapeId(cancelButton->GetId());
    // The dialog takes the size its contents need with the toolkit in use.
    SetSizerAndFit(root);
}

void mapProperties::refuse(const wxString& message) {
    showError(this, message, fr("Propriétés de la carte"));
}

void mapProperties::onConfirm(wxCommandEvent&) {
    if (apply())
        EndModal(kConfirmed);
}

bool mapProperties::readField(const wxTextCtrl* field, int64_t max, const char* mustBe,
                              int64_t& value) {
    if (readWholeNumber(field->GetValue(), value) && value >= 0 && value <= max)
        return true;
    refuse(wxString::Format(fr(mustBe), static_cast<long long>(max)));
    return false;
}

bool mapProperties::apply() {
    Map& target = targetMap != nullptr ? *targetMap : newMap;
    const bool nameKept = targetMap != nullptr && nameText->GetValue() == openingName;
    std::string name;
    if (!nameKept) {
        const wxString problem = nameProblem(nameText->GetValue());
        if (!problem.empty()) {
            refuse(problem);
            return false;
        }
        toLatin1(nameText->GetValue(), name);
    }
    int64_t width, height, goal;
    if (!readField(widthText, kMaxMapSide, "La largeur doit être un nombre entier de 0 à %lld.",
                   width) ||
        !readField(heightText, kMaxMapSide, "La hauteur doit être un nombre entier de 0 à %lld.",
                   height) ||
        !readField(goalText, kMaxDiamondGoal,
                   "L'objectif en diamant doit être un nombre entier de 0 à %lld.", goal))
        return false;
    try {
        target.resize(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    } catch (const std::bad_alloc&) {
        refuse(fr("Mémoire insuffisante pour une carte de cette taille."));
        return false;
    }
    if (!nameKept)
        target.name = name;
    target.diamondGoal = static_cast<uint16_t>(goal);
    return true;
}

void mapProperties::onCancel(wxCommandEvent&) {
    EndModal(kCancelled);
}
