// The map properties dialog: what it refuses and says, how it keeps a name it cannot show,
// and how its labels, fields and buttons lie on screen.
#include "GuiTestSupport.h"
#include "TextFieldCapacity.h"
#include "WxText.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// ExpectRefusal compares this with the title of each refusal, so a box with the right text but
// raised under another caption still fails.
const wxString kCaption = fr("Propriétés de la carte");

// The dialog's error box, whose text is checked before it is answered; `seen` (when given)
// is set once it has been shown.
class ExpectRefusal : public wxExpectModalBase<wxMessageDialog, ExpectRefusal> {
public:
    // `seen` can stay null when the tested statement calls apply() itself, since apply() returns
    // only after the box is answered. It is needed when simulated keys raise the box, because the
    // statement must then wait for it.
    explicit ExpectRefusal(wxString message, bool* seen = nullptr)
        : message_(std::move(message)), seen_(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), message_.utf8_string());
        EXPECT_EQ(dialog->GetTitle().utf8_string(), kCaption.utf8_string());
        // OnInvoked is const, so the news goes out through a pointer to a flag of the test, which
        // must outlive the expectation.
        if (seen_ != nullptr)
            *seen_ = true;
        return wxID_OK;
    }

private:
    wxString message_;
    bool* seen_;
};

// The main window's map, 30 x 20 with a stone at (1, 1), named "Sans Nom", goal 10.
Map& resetMap() {
    // Works on the frame's own map, which outlives each test, so the whole map is replaced first
    // to drop what an earlier row or test applied. The values set here are those expectUnchanged()
    // looks for; change both together.
    Map& map = frame().map;
    map = Map();
    map.name = "Sans Nom";
    map.resize(30, 20);
    // Only valid after the resize, which makes the cell.
    map.cells[1][1] = 3;
    map.diamondGoal = 10;
    return map;
}

// Looks at every field a dialog can write, plus one cell. A refused apply() that had already
// stored a valid field, or resized the map, would show here.
void expectUnchanged(const Map& map) {
    EXPECT_EQ(map.width, 30);
    EXPECT_EQ(map.height, 20);
    EXPECT_EQ(map.diamondGoal, 10);
    EXPECT_EQ(map.name, "Sans Nom");
    EXPECT_EQ(map.cells[1][1], 3);
}

// The dialog's four fields.
enum Field { kName, kWidth, kHeight, kGoal };

// `typed` in `field` is refused with `refusal` while every other field holds a valid new
// value: a refusal applies nothing, not even the valid fields. The same dialog then takes the
// corrected entry with all the other edits, and the map keeps its cells.
void expectRefusedThenCorrected(Field field, const char* typed, const char* refusal) {
    Map& map = resetMap();
    mapProperties dialog(&frame(), &map);
    wxTextCtrl* const fields[] = {dialog.nameText, dialog.widthText, dialog.heightText,
                                  dialog.goalText};
    const char* const valid[] = {"Grotte ½", "40", "25", "7"};
    for (Field f : {kName, kWidth, kHeight, kGoal})
        fields[f]->SetValue(fr(f == field ? typed : valid[f]));
    ASSERT_EQ(fields[field]->GetValue(), fr(typed)) << "the field holds the text";
    bool applied = true;
    wxTEST_DIALOG(applied = dialog.apply(), ExpectMessage(fr(refusal), kCaption, wxID_OK));
    EXPECT_FALSE(applied);
    expectUnchanged(map);

    fields[field]->SetValue(fr(valid[field]));
    EXPECT_TRUE(dialog.apply()) << "the corrected entry is taken";
    EXPECT_EQ(map.name, "Grotte \xBD");
    EXPECT_EQ(map.width, 40);
    EXPECT_EQ(map.height, 25);
    EXPECT_EQ(map.diamondGoal, 7);
    EXPECT_EQ(map.cells.size(), 40u);
    EXPECT_EQ(map.cells[1][1], 3);
}

// A dialog really shown on screen (not modal, so that the test goes on), destroyed at the end.
class ShownDialog {
public:
    // Takes ownership of a dialog made with new. It waits until the window is on screen, because
    // positions and keyboard focus mean little before that.
    explicit ShownDialog(mapProperties* dialog) : dialog_(dialog) {
        dialog_->Show();
        EXPECT_TRUE(waitFor([&] { return dialog_->IsShownOnScreen(); }));
        flushEvents();
    }
    // Destroy() rather than delete: wxWidgets puts off deleting a top-level window until its
    // pending events are handled.
    ~ShownDialog() { dialog_->Destroy(); }
    mapProperties* operator->() const { return dialog_; }
    mapProperties* get() const { return dialog_; }

private:
    mapProperties* dialog_;
};

// Kept as a double so that odd heights do not lose half a pixel: y 100 and height 17 give 108.5.
double middleY(const wxRect& r) {
    return r.y + r.height / 2.0;
}

// Gives the keyboard to `window` and waits until it has it.
void focus(wxWindow* window) {
    window->SetFocus();
    // The focus may arrive after SetFocus() returns, and simulated keys go to whichever window has
    // it, so typing earlier could miss the field.
    EXPECT_TRUE(waitFor([&] { return wxWindow::FindFocus() == window; }));
}

} // namespace

using PropertiesDialog = GuiTest;

TEST_F(PropertiesDialog, NumbersAreCheckedBeforeAnyCut) {
    const char* messages[] = {
        nullptr,
        "La largeur doit être un nombre entier de 0 à 4096.",
        "La hauteur doit être un nombre entier de 0 à 4096.",
        "L'objectif en diamant doit être un nombre entier de 0 à 65535.",
    };
    struct Row {
        Field field;
        const char* text;
        bool accepted;
        int value;
    } rows[] = {
        // clang-format off
        {kWidth, "65536", false, 0},
        {kWidth, "69632", false, 0},
        {kWidth, "-1", false, 0},
        {kWidth, "4097", false, 0},
        {kWidth, "99999999999999999999", false, 0},
        {kWidth, "-99999999999999999999", false, 0},
        {kWidth, "0", true, 0},
        {kWidth, "1", true, 1},
        {kWidth, "4096", true, 4096},
        {kHeight, "65536", false, 0},
        {kHeight, "69632", false, 0},
        {kHeight, "-1", false, 0},
        {kHeight, "4097", false, 0},
        {kHeight, "99999999999999999999", false, 0},
        {kHeight, "0", true, 0},
        {kHeight, "1", true, 1},
        {kHeight, "4096", true, 4096},
        {kGoal, "65536", false, 0},
        {kGoal, "-1", false, 0},
        {kGoal, "99999999999999999999", false, 0},
        {kGoal, "0", true, 0},
        {kGoal, "65535", true, 65535},
        // A whole number with blanks around it or a sign is read; anything more is refused
        // rather than cut to the number in front.
        {kWidth, " 12 ", true, 12},
        {kWidth, "+7", true, 7},
        {kWidth, "007", true, 7},
        {kWidth, "-0", true, 0},
        {kWidth, "12abc", false, 0},
        {kWidth, "1 2", false, 0},
        {kWidth, "abc", false, 0},
        {kWidth, "", false, 0},
        {kWidth, "+", false, 0},
        {kGoal, "3.5", false, 0},
        {kHeight, "\xEF\xBC\x91\xEF\xBC\x92", false, 0}, // full-width digits
        // clang-format on
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(messages[row.field]) + " <" + row.text + ">");
        if (!row.accepted) {
            expectRefusedThenCorrected(row.field, row.text, messages[row.field]);
            continue;
        }
        Map& map = resetMap();
        mapProperties dialog(&frame(), &map);
        wxTextCtrl* fields[] = {nullptr, dialog.widthText, dialog.heightText, dialog.goalText};
        fields[row.field]->SetValue(fr(row.text));
        EXPECT_TRUE(dialog.apply());
        const int read[] = {0, map.width, map.height, map.diamondGoal};
        EXPECT_EQ(read[row.field], row.value);
        EXPECT_EQ(map.cells.size(), map.width);
    }
}

TEST_F(PropertiesDialog, NamesAreRefusedWithTheirReasonNeverCut) {
    const char* control = "Le nom ne peut pas contenir de saut de ligne, de tabulation ni "
                          "d'autre caractère de contrôle.";
    struct Row {
        const char* typed;   // UTF-8
        const char* refusal; // null when accepted
        std::string stored;  // ISO-8859-1
    } rows[] = {
        // clang-format off
        {"Cœur", "Le caractère « œ » n'existe pas dans le jeu de caractères des cartes (ISO-8859-1).", ""},
        {"Grotte €", "Le caractère « € » n'existe pas dans le jeu de caractères des cartes (ISO-8859-1).", ""},
        {"deux\nlignes", control, ""},
        {"tab\tulation", control, ""},
        {"fin\xC2\x85", control, ""}, // NEL, a control character inside ISO-8859-1
        {"Caverne d'été ½ ÿ", nullptr, "Caverne d'\xE9t\xE9 \xBD \xFF"},
        {"", nullptr, ""},
        // clang-format on
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        if (row.refusal != nullptr) {
            expectRefusedThenCorrected(kName, row.typed, row.refusal);
            continue;
        }
        Map& map = resetMap();
        mapProperties dialog(&frame(), &map);
        dialog.nameText->SetValue(fr(row.typed));
        ASSERT_EQ(dialog.nameText->GetValue(), fr(row.typed)) << "the field holds the text";
        EXPECT_TRUE(dialog.apply());
        EXPECT_EQ(map.name, row.stored);
    }
}

TEST_F(PropertiesDialog, ANameTheFieldCannotShowIsKeptUntilReplaced) {
    // Read from files: longer than the field, or with line breaks.
    std::string longName;
    // Each turn adds 16 bytes in ISO-8859-1 but 17 in UTF-8, as é takes two there. A name that
    // reaches the limit in stored bytes is therefore well past it in the field.
    while (longName.size() < kTextFieldBytes)
        longName += "Galerie \xE9troite ";
    for (const std::string& name : {longName, std::string("deux\nlignes\t!")}) {
        Map& map = resetMap();
        map.name = name;
        {
            mapProperties dialog(&frame(), &map);
            const wxString shown = dialog.nameText->GetValue();
            if (name.size() >= kTextFieldBytes) {
                // Lengths are in UTF-8 bytes. The ellipsis takes three, and a two-byte letter
                // cannot be split, so the shortened text may end slightly under the limit; the
                // lower bound checks that little room is wasted.
                EXPECT_GT(shown.utf8_str().length(), kTextFieldBytes - 4);
                EXPECT_LE(shown.utf8_str().length(), kTextFieldBytes);
                EXPECT_TRUE(shown.EndsWith(fr("…")));
                // The stored name has one byte per character, so cutting it at 100 bytes cannot
                // split a letter, as it could in UTF-8.
                EXPECT_TRUE(
                    shown.StartsWith(wxString(name.substr(0, 100).c_str(), wxConvISO8859_1)));
                EXPECT_FALSE(dialog.nameText->GetToolTipText().empty());
            }
            // Another field is changed while the name is left alone. apply() must then neither
            // store the shortened text nor refuse the line breaks, though the same characters are
            // refused when typed.
            dialog.widthText->SetValue("40");
            EXPECT_TRUE(dialog.apply());
            // Compared inside EXPECT_TRUE so that a failure does not print the whole long name
            // twice.
            EXPECT_TRUE(map.name == name) << "kept whole";
            EXPECT_EQ(map.width, 40);
        }
        // A second dialog on the same map, which still holds the name that cannot be shown; this
        // time the user's text must win.
        mapProperties dialog(&frame(), &map);
        dialog.nameText->SetValue("Court");
        EXPECT_TRUE(dialog.apply());
        EXPECT_EQ(map.name, "Court") << "replaced by what was typed";
    }
}

TEST_F(PropertiesDialog, TextPastTheFieldsCapacityIsRefusedWhole) {
    Map& map = resetMap();
    // Accented letters take two bytes of the field's room.
    map.name = std::string(kTextFieldBytes - 10 - 2 * 4, 'a') + "\xE9\xE9\xE9\xE9";
    // Counts characters, one byte each in the map, to compare with GetValue().length(). The four é
    // make the field's UTF-8 text four bytes longer, which leaves exactly ten bytes free.
    const size_t held = map.name.size();
    ShownDialog dialog(new mapProperties(&frame(), &map));
    focus(dialog->nameText);
    // The pasted text must land at the end, where the checks with EndsWith() and substr(held) look
    // for it.
    dialog->nameText->SetInsertionPointEnd();
    const wxString message = fr("Le texte n'a pas été ajouté : le champ du nom ne peut pas "
                                "contenir plus de 65534 octets (un caractère accentué en "
                                "occupe deux).");
    // The clipboard takes ownership of the data object, and is closed before the key is sent so
    // that the field can open it. The paste may take effect after this returns, so callers wait
    // for its result.
    auto paste = [&](const wxString& text) {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
        wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    };

    // Eleven bytes where ten fit: none is added, and the user is told.
    bool told = false;
    // Nine digits and a two-byte é make eleven bytes. The wait belongs inside the tested
    // statement, because the expectation answers boxes only while that statement runs.
    wxTEST_DIALOG(
        {
            paste(fr("012345678é"));
            EXPECT_TRUE(waitFor([&] { return told; })) << "no message";
        },
        ExpectRefusal(message, &told));
    EXPECT_EQ(dialog->nameText->GetValue().length(), held);

    // Ten fit; then one more typed is refused.
    paste(fr("01234567é"));
    // Eight digits and an é fill the ten bytes but are nine characters, hence held + 9.
    EXPECT_TRUE(waitFor([&] { return dialog->nameText->GetValue().length() == held + 9; }));
    EXPECT_TRUE(dialog->nameText->GetValue().EndsWith(fr("01234567é")));
    // Without this reset the next wait would end at once on the flag left by the first refusal.
    told = false;
    wxTEST_DIALOG(
        {
            wxUIActionSimulator().Char('z');
            EXPECT_TRUE(waitFor([&] { return told; })) << "no message";
        },
        ExpectRefusal(message, &told));
    EXPECT_EQ(dialog->nameText->GetValue().length(), held + 9);
    EXPECT_TRUE(dialog->apply());
    // Back in ISO-8859-1 the é is one byte, so the stored name grows by nine bytes, not ten.
    EXPECT_EQ(map.name.size(), held + 9);
    EXPECT_EQ(map.name.substr(held), "01234567\xE9");
}

TEST_F(PropertiesDialog, EachLabelIsLevelWithItsFieldAndTheButtonsAreCentred) {
    Map& map = resetMap();
    for (bool editMode : {false, true}) {
        SCOPED_TRACE(editMode ? "edit mode" : "new-map mode");
        ShownDialog dialog(editMode ? new mapProperties(&frame(), &map)
                                    : new mapProperties(&frame()));
        // Listed from top to bottom; the loop below relies on this order to check that each row
        // lies under the one before.
        const std::pair<wxStaticText*, wxTextCtrl*> rows[] = {
            {dialog->nameLabel, dialog->nameText},
            {dialog->widthLabel, dialog->widthText},
            {dialog->heightLabel, dialog->heightText},
            {dialog->goalLabel, dialog->goalText},
        };
        const char* labels[] = {"Nom", "Largeur", "Hauteur", "Objectif en diamant"};
        // After the loop this holds the bottom of the goal field, from which the distance to the
        // buttons is measured.
        int previousBottom = 0;
        for (size_t i = 0; i < 4; ++i) {
            const wxRect label = rows[i].first->GetScreenRect();
            const wxRect field = rows[i].second->GetScreenRect();
            EXPECT_EQ(rows[i].first->GetLabel(), labels[i]);
            // A label and a field of different heights can be centred on each other only to within
            // rounding, hence the tolerance.
            EXPECT_NEAR(middleY(label), middleY(field), 2.0) << labels[i];
            EXPECT_LT(label.GetRight(), field.GetLeft()) << labels[i];
            EXPECT_GT(field.GetTop(), previousBottom) << labels[i] << " below the row above";
            previousBottom = field.GetBottom();
        }

        // The buttons: confirm on the left, "Annuler" on the right, the pair centred.
        const wxRect confirm = dialog->confirmButton->GetScreenRect();
        const wxRect cancel = dialog->cancelButton->GetScreenRect();
        EXPECT_EQ(dialog->confirmButton->GetLabel(), editMode ? "Modifier" : fr("Créer"));
        EXPECT_EQ(dialog->cancelButton->GetLabel(), "Annuler");
        EXPECT_LT(confirm.GetRight(), cancel.GetLeft());
        EXPECT_NEAR(middleY(confirm), middleY(cancel), 1.0);
        EXPECT_GT(confirm.GetTop(), previousBottom);
        // The client area leaves out the title bar and borders. It is moved to screen coordinates
        // to be comparable with the GetScreenRect() results.
        const wxRect client(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
        EXPECT_NEAR((confirm.GetLeft() + cancel.GetRight()) / 2.0,
                    client.GetLeft() + client.GetWidth() / 2.0, 2.0);

        // The best size for the toolkit in use: no empty band, nothing outside.
        EXPECT_EQ(dialog->GetClientSize(), dialog->GetSizer()->GetMinSize());
        EXPECT_LE(confirm.GetTop() - previousBottom, 30);
        EXPECT_LE(client.GetBottom() - confirm.GetBottom(), 20);
        for (wxWindow* child : dialog->GetChildren())
            EXPECT_TRUE(client.Contains(child->GetScreenRect())) << child->GetLabel();

        // Tab goes through the fields, then the buttons, in the order they are shown.
        focus(dialog->nameText);
        const wxWindow* order[] = {dialog->widthText, dialog->heightText, dialog->goalText,
                                   dialog->confirmButton, dialog->cancelButton};
        // Each step waits for the focus to arrive before the next Tab, as that key moves on from
        // whichever control has the focus.
        for (const wxWindow* next : order) {
            wxUIActionSimulator().Char(WXK_TAB);
            EXPECT_TRUE(waitFor([&] { return wxWindow::FindFocus() == next; }))
                << "focus on " << next->GetLabel();
        }
    }
}
