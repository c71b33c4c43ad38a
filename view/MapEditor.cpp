// Construction of the MapEditor: loading the tile images; attaching a map.
#include "MapEditor.h"

#include "Map.h"

#include <iostream>

MapEditor::MapEditor(ViewOffset* offset) : tileSet(findImageFolder(), true), viewOffset(offset) {}

MapEditor::MapEditor(ViewOffset* offset, const std::string& folder)
    : tileSet(ImageFolder{folder, {folder}}, false), viewOffset(offset) {}

void MapEditor::setMap(Map* newMap) {
    // `newMap` must not be null, as its name is read first.
    std::cout << "ouverture de " << newMap->name << std::endl;
    map = newMap;
}
