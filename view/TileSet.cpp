#include "TileSet.h"

#include <SDL_image.h>
#include <algorithm>
#include <iostream>
#include <utility>

namespace {
// A surface of its own with the same pixels, format and transparency.
SDL_Surface* copyOf(SDL_Surface* image) {
    return SDL_ConvertSurface(image, image->format,
                              image->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY));
}
} // namespace

SDL_Surface* TileSet::decodedOnce(int32_t value, const std::string& name) {
    // Values that share a file (the two indestructible walls) get copies of one decoding;
    // each value still owns its surface.
    for (int32_t earlier = 0; earlier < value; ++earlier)
        if (tileFileName(earlier) == name)
            return images[earlier] != nullptr ? copyOf(images[earlier]) : nullptr;
    return IMG_Load((folder.path + name).c_str());
}

TileSet::TileSet(ImageFolder imageFolder, bool traced) : folder(std::move(imageFolder)) {
    for (int32_t value = 0; value < kCellValueCount; ++value) {
        const std::string& name = tileFileName(value);
        if (name.empty())
            continue;
        if (traced)
            std::cout << folder.path << name << "\n";
        images[value] = decodedOnce(value, name);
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
