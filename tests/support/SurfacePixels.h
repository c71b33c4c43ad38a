// Reading the pixels of an SDL surface in tests, whatever its format.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <cstring>

// The bytes of pixel (x, y), BytesPerPixel of them.
inline const uint8_t* pixelAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

// Pixel (x, y) as 0xRRGGBB.
inline uint32_t rgbAt(const SDL_Surface* s, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, pixelAt(s, x, y), s->format->BytesPerPixel); // little-endian target
    uint8_t r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}
