#include "TileSet.h"

#include <SDL_image.h>
#include <algorithm>
#include <iostream>
#include <utility>

TileSet::TileSet(ImageFolder imageFolder, bool traced) : folder(std::move(imageFolder)) {
    for (int32_t value = 0; value < kCellValueCount; ++value) {
        const std::string& name = tileFileName(value);
        if (name.empty())
            continue;
        if (traced)
            std::cout << folder.path << name << "\n";
        images[value] = IMG_Load((folder.path + name).c_str());
        if (images[value] == nullptr &&
            std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
    }
}

TileSet::~TileSet() {
    for (SDL_Surface* image : images)
        SDL_FreeSurface(image); // accepts null
}

void TileSet::drawValueOnBlack(int32_t value, SDL_Surface* cell) const {
    SDL_FillRect(cell, nullptr, SDL_MapRGB(cell->format, 0, 0, 0));
    if (value > kEmptyCell && value < kCellValueCount && images[value] != nullptr) {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_UpperBlit(images[value], nullptr, cell, &at);
    }
}
