// The map pixel shown at the drawing panel's top-left corner. 32 bits wide so that every
// cell of the largest map can be scrolled into view (48 pixels per cell).
#pragma once

#include <cstdint>

struct ViewOffset {
    int32_t x = 0;
    int32_t y = 0;
};
