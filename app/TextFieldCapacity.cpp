/*
 * Listens to the GTK entry's insert-text signal and, before the entry handles an insertion, weighs
 * its bytes against those already held, then lets it through or stops it whole.
 */
#include "TextFieldCapacity.h"

#include <cstring>
#include <gtk/gtk.h>
#include <wx/textctrl.h>

namespace {

struct Guard {
    wxTextCtrl* field;
    std::function<void()> refused;
};

extern "C" void onInsertText(GtkEditable* editable, const gchar* text, gint length, gint*,
                             gpointer data) {
    // A negative length means that the text ends at its null byte.
    const size_t added = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const size_t held = gtk_entry_buffer_get_bytes(gtk_entry_get_buffer(GTK_ENTRY(editable)));
    // With 65530 bytes held, 4 more reach 65534 and pass; 5 more are refused.
    if (held + added <= kTextFieldBytes)
        return;
    // Stopped before the entry's own handler, which would insert the part that fits.
    g_signal_stop_emission_by_name(editable, "insert-text");
    Guard* guard = static_cast<Guard*>(data);
    guard->field->CallAfter(guard->refused);
}

// The Guard is freed with the signal connection, when GLib drops it or destroys the entry.
extern "C" void forgetGuard(gpointer data, GClosure*) {
    delete static_cast<Guard*>(data);
}

} // namespace

void refuseTextPastCapacity(wxTextCtrl* field, std::function<void()> refused) {
    GtkWidget* entry = field->GetHandle();
    if (entry == nullptr || !GTK_IS_ENTRY(entry))
        return;
    g_signal_connect_data(entry, "insert-text", G_CALLBACK(onInsertText),
                          new Guard{field, std::move(refused)}, forgetGuard, GConnectFlags(0));
}
