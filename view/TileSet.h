// The tile images, each decoded once, that the map view and whole-map pictures draw with.
#pragma once

#include "CellCodes.h"
#include "TileImages.h"

#include <SDL.h>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TileSet {
public:
    // Owned; null where the table has no name or the image could not be loaded.
    std::array<SDL_Surface*, kCellValueCount> images{};
    // File names of the images that could not be loaded, each once: their cells are black.
    std::vector<std::string> missing;
    // Where the images were loaded from (the toolbar's and the palette's come from there too).
    ImageFolder folder;

    // Loads every image of the table from `folder.path` (ending with '/'); with `traced`,
    // writes one trace line per image first: the path it is loaded from.
    TileSet(ImageFolder folder, bool traced);
    ~TileSet();
    TileSet(const TileSet&) = delete;
    TileSet& operator=(const TileSet&) = delete;

    // How a cell holding `value` looks, drawn into `cell`, a kTileSize square in any format:
    // its tile on black; black alone for the empty cell and values without an image.
    void drawValueOnBlack(int32_t value, SDL_Surface* cell) const;

private:
    // The image of `value`, from its file `name` unless an earlier value's comes from there.
    SDL_Surface* decodedOnce(int32_t value, const std::string& name);
};
