// Construction of the MapEditor: loading the tile images; attaching a map.
#include "MapEditor.h"

#include "Map.h"

#include <SDL_image.h>
#include <algorithm>
#include <iostream>

// Loads a surface for each cell value that has a file name and frees them all at destruction. This
// constructor traces the paths, the other one is silent. A failed load leaves null, which is drawn
// black.
MapEditor::MapEditor(ViewOffset* offset) : imageFolder(findImageFolder()), viewOffset(offset) {
    loadTiles(imageFolder.path, true);
}

MapEditor::MapEditor(ViewOffset* offset, const std::string& folder)
    : imageFolder{folder, {folder}}, viewOffset(offset) {
    loadTiles(folder, false);
}

void MapEditor::loadTiles(const std::string& folder, bool traced) {
    for (int32_t value = 0; value < static_cast<int32_t>(tiles.size()); ++value) {
        const std::string& name = tileFileName(value);
        if (name.empty())
            continue;
        if (traced)
            std::cout << folder << name << "\n";
        tiles[value] = IMG_Load((folder + name).c_str());
        // Values can share a file name, so it is added only if not yet listed.
        if (tiles[value] == nullptr &&
            std::find(missingTiles.begin(), missingTiles.end(), name) == missingTiles.end())
            missingTiles.push_back(name);
    }
}

MapEditor::~MapEditor() {
    for (SDL_Surface* tile : tiles)
        SDL_FreeSurface(tile); // accepts null
}

void MapEditor::setMap(Map* newMap) {
    // `newMap` must not be null, as its name is read first.
    std::cout << "ouverture de " << newMap->name << std::endl;
    map = newMap;
}
