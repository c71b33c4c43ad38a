/*
 * Reads back what the X server displays, over a connection of its own, apart from the toolkit's.
 * The constructor opens that connection; screen() and cursor() then each fetch a picture, copy it
 * into a result the caller owns and free the server's copy. Without a display, or when the fetch
 * fails, they return an empty picture.
 */
#include "XServerView.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

XServerView::XServerView() : display_(XOpenDisplay(nullptr)) {}

XServerView::~XServerView() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

namespace {
// The 8-bit channel of `pixel` under `mask` (a TrueColor visual's channel mask).
unsigned char channel(unsigned long pixel, unsigned long mask) {
    // Without a set bit the loop below would not end.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    // Scales by the channel's own maximum: with mask 0xF800, shift is 11 and top 31, so 31 gives
    // 255 and 16 gives 131.
    const unsigned long value = (pixel & mask) >> shift, top = mask >> shift;
    return static_cast<unsigned char>(value * 255 / top);
}
} // namespace

wxImage XServerView::screen(const wxRect& area) {
    if (display_ == nullptr)
        return wxImage();
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, area.width,
                              area.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return wxImage();
    wxImage result(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            result.SetRGB(x, y, channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                          channel(pixel, image->blue_mask));
        }
    XDestroyImage(image);
    return result;
}

CursorPicture XServerView::cursor() {
    CursorPicture picture;
    if (display_ == nullptr)
        return picture;
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (image == nullptr)
        return picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.argb.reserve(size_t(image->width) * image->height);
    // Xfixes stores each 32-bit pixel in an unsigned long, often 64 bits wide, so they are
    // narrowed one by one.
    for (int i = 0; i < image->width * image->height; ++i)
        picture.argb.push_back(static_cast<uint32_t>(image->pixels[i]));
    XFree(image);
    return picture;
}
