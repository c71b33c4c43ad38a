// Surfaces like the drawing panel's and a plain reference drawing to compare renders with.
#pragma once

#include "Map.h"
#include "MapEditor.h"
#include "SurfacePixels.h"
#include "ViewSurface.h"

#include <SDL.h>
#include <cstring>

// Every cell of the map and its frame blitted one by one with SDL onto black, skipping only
// cells wholly outside the target.
inline void referenceRender(const MapEditor& editor, const Map& map, int32_t ox, int32_t oy,
                            SDL_Surface* target) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    for (int32_t c = -1; c <= map.width; ++c) {
        for (int32_t r = -1; r <= map.height; ++r) {
            const int64_t x = int64_t(c) * 48 - ox, y = int64_t(r) * 48 - oy;
            if (x <= -48 || y <= -48 || x >= target->w || y >= target->h)
                continue;
            const bool frame = c == -1 || r == -1 || c == map.width || r == map.height;
            const int32_t value = frame ? kFrameCell : map.cells[c][r];
            if (value == 0 || editor.tiles[value] == nullptr)
                continue;
            SDL_Rect at = {Sint16(x), Sint16(y), 0, 0};
            SDL_UpperBlit(editor.tiles[value], nullptr, target, &at);
        }
    }
}

inline bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    return a->w == b->w && a->h == b->h && a->pitch == b->pitch &&
           std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * a->h) == 0;
}

inline bool isBlack(const SDL_Surface* s, int x, int y) {
    const uint8_t* p = pixelAt(s, x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}
