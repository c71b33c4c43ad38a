#include "ViewSurface.h"

namespace {
// 32 bits a pixel, 0x00RRGGBB: cairo's RGB24 layout, which the panel paints from without
// converting. Rows are whole 32-bit words, as cairo requires.
constexpr Uint32 kRedMask = 0x00FF0000, kGreenMask = 0x0000FF00, kBlueMask = 0x000000FF;
} // namespace

SDL_Surface* createViewSurface(int width, int height) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, kRedMask, kGreenMask, kBlueMask,
                                0);
}

SDL_Surface* viewSurfaceOver(void* pixels, int width, int height, int pitch) {
    return SDL_CreateRGBSurfaceFrom(pixels, width, height, 32, pitch, kRedMask, kGreenMask,
                                    kBlueMask, 0);
}
