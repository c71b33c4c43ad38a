#include "ViewSurface.h"

SDL_Surface* createViewSurface(int width, int height) {
    // 32 bits a pixel, 0x00RRGGBB: cairo's RGB24 layout, which the panel paints from
    // without converting. Rows are whole 32-bit words, as cairo requires.
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000, 0x0000FF00,
                                0x000000FF, 0);
}
