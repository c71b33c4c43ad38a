// The program's message boxes, with French buttons whatever the system's language: GTK
// would otherwise label them from its own catalogue, often in English.
#pragma once

#include <wx/string.h>

class wxWindow;

// A question with "Oui" and "Non", "Non" chosen by default and by Escape; true for "Oui".
bool askYesNo(wxWindow* parent, const wxString& message, const wxString& caption);
// A question with "Oui", "Non" and "Annuler", "Non" chosen by default, Escape for "Annuler":
// wxID_YES, wxID_NO or wxID_CANCEL.
int askYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption);
// A message with an "OK" button, as an error or as information.
void showError(wxWindow* parent, const wxString& message, const wxString& caption);
void showInformation(wxWindow* parent, const wxString& message, const wxString& caption);
