#include "BusyCursor.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/cursor.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace {

GdkDisplay* toolkitDisplay() {
    return gdk_display_get_default();
}

#ifdef GDK_WINDOWING_X11
bool onX11() {
    GdkDisplay* display = toolkitDisplay();
    return display != nullptr && GDK_IS_X11_DISPLAY(display);
}
#endif

} // namespace

BusyCursor::BusyCursor() {
#ifdef GDK_WINDOWING_X11
    GdkCursor* busy = wxHOURGLASS_CURSOR->GetCursor();
    if (busy != nullptr && onX11()) {
        // Each shown top-level window is one X window on GTK 3 (its widgets draw inside it),
        // so its own cursor covers the whole window, unless a widget set one of its own.
        Display* x = GDK_DISPLAY_XDISPLAY(toolkitDisplay());
        for (wxWindow* window : wxTopLevelWindows) {
            if (!window->IsShown() || window->GetHandle() == nullptr)
                continue;
            GdkWindow* native = gtk_widget_get_window(window->GetHandle());
            if (native == nullptr || !GDK_IS_X11_WINDOW(native))
                continue;
            const Window id = gdk_x11_window_get_xid(native);
            XDefineCursor(x, id, gdk_x11_cursor_get_xcursor(busy));
            coveredWindows.push_back(id);
        }
    }
#endif
    // The toolkit's own busy cursor last, so that its flush sends both: the event loop, which
    // would send them, does not turn until the work is done.
    wxBeginBusyCursor();
    if (GdkDisplay* display = toolkitDisplay())
        gdk_display_flush(display);
}

BusyCursor::~BusyCursor() {
#ifdef GDK_WINDOWING_X11
    if (!coveredWindows.empty() && onX11()) {
        GdkDisplay* display = toolkitDisplay();
        Display* x = GDK_DISPLAY_XDISPLAY(display);
        // A window closed by the command is gone: the error that would bring is ignored.
        gdk_x11_display_error_trap_push(display);
        for (unsigned long id : coveredWindows)
            XUndefineCursor(x, id);
        gdk_x11_display_error_trap_pop_ignored(display);
    }
#endif
    // The toolkit puts back the cursor of the widget under the pointer, and flushes.
    wxEndBusyCursor();
}
