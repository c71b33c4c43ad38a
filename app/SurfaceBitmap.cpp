/*
 * Copies an SDL surface pixel by pixel into a wxImage, colours and opacity in separate arrays, and
 * makes a bitmap of it.
 */
#include "SurfaceBitmap.h"

#include <cstring>
#include <wx/image.h>

wxBitmap bitmapOfSurface(const SDL_Surface* image) {
    if (image == nullptr || image->w <= 0 || image->h <= 0)
        return wxBitmap();
    SDL_Surface* source = const_cast<SDL_Surface*>(image); // SDL's calls take no const
    const bool alpha = source->format->Amask != 0 && (source->flags & SDL_SRCALPHA) != 0;
    const bool keyed = (source->flags & SDL_SRCCOLORKEY) != 0;
    wxImage picture(source->w, source->h, false);
    // Without this call GetAlpha returns null, which the loop tests: an opaque image carries no
    // opacity array.
    if (alpha || keyed)
        picture.InitAlpha();
    if (SDL_MUSTLOCK(source) && SDL_LockSurface(source) < 0)
        return wxBitmap();
    const int bytes = source->format->BytesPerPixel;
    unsigned char* rgb = picture.GetData();
    unsigned char* opacity = picture.GetAlpha();
    for (int y = 0; y < source->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(source->pixels) + y * source->pitch;
        for (int x = 0; x < source->w; ++x) {
            Uint32 value = 0;
            // A 3-byte pixel fills three bytes of the four, hence the zero set above.
            std::memcpy(&value, row + x * bytes, bytes); // little-endian, as SDL reads it
            Uint8 r, g, b, a;
            SDL_GetRGBA(value, source->format, &r, &g, &b, &a);
            // Rows are packed here, unlike the source's, which are `pitch` bytes apart: at width
            // 10, pixel (2, 1) is number 12, its colours at 36 to 38.
            const size_t at = static_cast<size_t>(y) * source->w + x;
            rgb[3 * at] = r;
            rgb[3 * at + 1] = g;
            rgb[3 * at + 2] = b;
            if (opacity != nullptr)
                opacity[at] = keyed && value == source->format->colorkey ? 0 : alpha ? a : 255;
        }
    }
    if (SDL_MUSTLOCK(source))
        SDL_UnlockSurface(source);
    return wxBitmap(picture);
}
