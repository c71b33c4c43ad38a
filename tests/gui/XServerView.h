// A connection of the test's own to the X server, to read what the server shows rather than
// what the toolkit believes it asked for: the pixels on screen and the pointer's cursor. One
// thread at a time uses a connection (the test program makes Xlib thread-safe at start).
#pragma once

#include <cstdint>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/image.h>

typedef struct _XDisplay Display;

// The cursor's picture as the server shows it; an animated cursor shows one of several.
struct CursorPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;

    bool operator==(const CursorPicture& other) const {
        return width == other.width && height == other.height && argb == other.argb;
    }
    bool operator!=(const CursorPicture& other) const { return !(*this == other); }
};

class XServerView {
public:
    XServerView(); // the display that DISPLAY names
    ~XServerView();
    XServerView(const XServerView&) = delete;
    XServerView& operator=(const XServerView&) = delete;

    bool connected() const { return display_ != nullptr; }
    // The pixels the screen shows in `area`, in the server's own pixels (device pixels, which
    // a scaled toolkit does not use), as RGB.
    wxImage screen(const wxRect& area);
    // The cursor the server shows now, wherever the pointer is.
    CursorPicture cursor();

private:
    Display* display_ = nullptr;
};
