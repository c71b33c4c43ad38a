#include "ViewSurface.h"

SDL_Surface* createViewSurface(int width, int height) {
    // Bytes red, green, blue in memory on this little-endian target: wxImage's own order.
    return SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, 24, 0x000000FF, 0x0000FF00,
                                0x00FF0000, 0xFF000000);
}
