// The busy cursor of a long command (opening, saving, changing every cell), on screen from
// before the work starts until it ends, whatever the toolkit believes is under the pointer.
#pragma once

#include <vector>
#include <wx/utils.h>

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    // The toolkit's own busy state, which its message boxes and tests look at. On X11 it only
    // reaches the window that GTK believes is under the pointer, which is out of date while a
    // command blocks the event loop right after a dialog closed.
    wxBusyCursor toolkitBusy;
    // X windows of the shown top-level windows, given the busy cursor directly.
    std::vector<unsigned long> coveredWindows;
};
