// Which image file shows each cell value, and where the images live.
#pragma once

#include <cstdint>
#include <string>

constexpr int kTileSize = 48; // pixels per cell side, and the size of every tile image

// Folder of the tile and toolbar images, relative to the working directory.
extern const char* const kMediaFolder; // "medias/cases/"

// Image file name for a cell value 0 to 29; empty when the value has no image.
const std::string& tileFileName(int32_t value);
