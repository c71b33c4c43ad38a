// The drawing panel's surface: its size for a panel size, and its pixel format. Tests and
// benchmarks draw into the same surfaces as the panel.
#pragma once

#include <SDL.h>
#include <memory>

// An SDL surface freed when its owner goes.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using UniqueSurface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Width or height of the surface for a panel side: rounded down to a multiple of 4, plus 4.
constexpr int surfaceSide(int panelSide) {
    return panelSide / 4 * 4 + 4;
}

// A surface of the given size in the panel's format (32-bit 0x00RRGGBB, laid out as
// cairo's RGB24); null when it cannot be made.
SDL_Surface* createViewSurface(int width, int height);

// The same over pixels that the caller owns, `pitch` bytes a row (a multiple of 4).
SDL_Surface* viewSurfaceOver(void* pixels, int width, int height, int pitch);
