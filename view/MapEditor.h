// Editing and rendering state between the main window, the map and the drawing panel:
// the tile images, the edited map, the view offset, the last mouse position, tool and brush.
#pragma once

#include "CellCodes.h"
#include "CellPainter.h"
#include "TileSet.h"
#include "ViewOffset.h"

#include <SDL.h>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Map;

class MapEditor {
public:
    static constexpr int32_t kBrushTool = 0;
    static constexpr int32_t kSelectionTool = 1;

    // The tile images, loaded at construction, with the folder they come from and those that
    // could not be loaded.
    TileSet tileSet;
    std::array<SDL_Surface*, kCellValueCount>& tiles = tileSet.images; // null where none
    Map* map = nullptr;                                                // not owned
    ViewOffset* viewOffset;                                            // not owned
    int16_t lastMouseX = -1;
    int16_t lastMouseY = -1;
    int32_t tool = kBrushTool;
    int32_t brush = 0;

    // Loads the tile images from the folder findImageFolder() gives, writing one trace line
    // per image: the path it is loaded from.
    explicit MapEditor(ViewOffset* viewOffset);
    // The same with the images of another folder (ending with '/'), without trace lines.
    MapEditor(ViewOffset* viewOffset, const std::string& imageFolder);
    MapEditor(const MapEditor&) = delete;
    MapEditor& operator=(const MapEditor&) = delete;

    // Attaches the map to edit and draw, writing "ouverture de <name>".
    void setMap(Map* newMap);

    // Draws the visible part of the map, with its frame, into `target` (locked by the caller
    // if SDL requires it); width and height are the panel's size in pixels.
    void render(SDL_Surface* target, int32_t width, int32_t height);
    // The same, for a target that holds the last frame rendered by this call: renders only
    // when something the picture depends on changed (the visible cells, the view offset, the
    // map's size, the target), and tells whether it did. Nothing is allocated once the
    // visible area stops growing.
    bool renderIfChanged(SDL_Surface* target, int32_t width, int32_t height);
    // The same for a target that the view wraps around: map pixel (x, y) lies at pixel
    // (x mod W, y mod H) of the W x H target, so that the pixels that stay in view while it
    // pans stay where they are and only those coming into view are drawn. The pixels of the
    // view are exactly those that render draws; wrappedOrigin says where its top-left one is.
    // The target must be at least as large as the view.
    bool renderWrapped(SDL_Surface* target, int32_t width, int32_t height);
    // Where the top-left pixel of the view lies in the target of the last frame that
    // renderWrapped drew: (0, 0) when it had to draw a frame as render does.
    struct TargetPoint {
        int32_t x = 0, y = 0;
    };
    TargetPoint wrappedOrigin() const { return origin; }
    // The target given to renderIfChanged or renderWrapped no longer holds its last frame (it
    // was replaced).
    void forgetRenderedFrame();

    void setBrush(int32_t value);
    void setTool(int32_t index);
    // Paints with the left button and pans with a right-button drag; called for every mouse
    // event of the drawing panel with its position (x then y) and the buttons held.
    void applyMouse(const int16_t* position, bool left, bool right);

private:
    CellPainter painter{tileSet};

    // What the last frame of renderIfChanged was drawn from.
    struct FrameInputs {
        const SDL_Surface* target = nullptr;
        int32_t width = 0, height = 0;
        int32_t offsetX = 0, offsetY = 0;
        const Map* map = nullptr;
        uint16_t mapWidth = 0, mapHeight = 0;
        bool wrapped = false; // asked for by renderWrapped
        // The map's own cells among those drawn, column by column, and where they lie.
        std::vector<int32_t> visibleCells;
        int32_t firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;
        bool operator==(const FrameInputs& other) const;
    };
    FrameInputs renderedFrame, nextFrame;
    bool frameRendered = false;
    bool frameWrapped = false; // the last frame lies in its target as renderWrapped says
    TargetPoint origin;

    void gatherInputs(SDL_Surface* target, int32_t width, int32_t height, bool wrapped);
    // Whether the last frame's pixels that stay in view are still right for the next one.
    bool canScroll() const;
    // Draws the map pixels [left, right) x [top, bottom) into a wrapped target.
    bool paintWrapped(SDL_Surface* target, int64_t left, int64_t top, int64_t right,
                      int64_t bottom);
    bool renderWrappedFrame(SDL_Surface* target);
};
