// The busy cursor of a long command (opening, saving, changing every cell), on screen from
// before the work starts until it ends, whatever the toolkit believes is under the pointer.
#pragma once

#include <vector>

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    // X windows of the shown top-level windows, given the busy cursor directly. The toolkit's
    // own busy cursor (whose state its message boxes and the tests look at) only reaches, on
    // X11, the window that GTK believes is under the pointer, which is out of date while a
    // command blocks the event loop right after a dialog closed.
    std::vector<unsigned long> coveredWindows;
};
