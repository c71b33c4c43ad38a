// SDL images as wxWidgets bitmaps: the palette shows the tile images that the map view
// decoded, rather than decoding the files a second time.
#pragma once

#include <SDL.h>
#include <wx/bitmap.h>

// The image's pixels with their transparency (its alpha, or its colour key); an empty bitmap
// for a null image.
wxBitmap bitmapOfSurface(const SDL_Surface* image);
