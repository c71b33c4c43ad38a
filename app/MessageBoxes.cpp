/*
 * Each function builds a modal wxMessageDialog on the stack, sets its button labels before showing
 * it, and returns once the user has answered; the two one-button messages share showWithOk and
 * differ in their icon.
 */
#include "MessageBoxes.h"

#include "WxText.h"

#include <wx/msgdlg.h>

namespace {
void showWithOk(wxWindow* parent, const wxString& message, const wxString& caption, long icon) {
    wxMessageDialog dialog(parent, message, caption, wxOK | icon);
    dialog.SetOKLabel("OK");
    dialog.ShowModal();
}
} // namespace

bool askYesNo(wxWindow* parent, const wxString& message, const wxString& caption) {
    wxMessageDialog question(parent, message, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    question.SetYesNoLabels("&Oui", "&Non");
    return question.ShowModal() == wxID_YES;
}

int askYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption) {
    wxMessageDialog question(parent, message, caption,
                             wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_QUESTION);
    question.SetYesNoCancelLabels("&Oui", "&Non", "Annuler");
    const int answer = question.ShowModal();
    // Whatever is not an explicit yes or no counts as a cancel, so callers have three values to
    // handle and a closed dialog never passes for an answer.
    return answer == wxID_YES || answer == wxID_NO ? answer : wxID_CANCEL;
}

void showError(wxWindow* parent, const wxString& message, const wxString& caption) {
    showWithOk(parent, message, caption, wxICON_ERROR);
}

void showInformation(wxWindow* parent, const wxString& message, const wxString& caption) {
    showWithOk(parent, message, caption, wxICON_INFORMATION);
}
