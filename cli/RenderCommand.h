// "vortanel-map render": the whole map, frame included, as a PNG file.
#pragma once

#include <ostream>
#include <string>

struct RenderRequest {
    std::string mapFile;     // "-": standard input
    std::string pictureFile; // "-": standard output
    int cellSize = 48;       // pixels a cell, 1 to 48
    // When above 0, the picture's larger side in pixels at most: the cell size is then the
    // largest that fits, up to 48, and `cellSize` is not used.
    long pictureSize = 0;
    std::string imageFolder; // empty: where the editor finds its images (findImageFolder)
    // render --diff: the map `mapFile` is compared with ("-": standard input); the picture
    // then outlines the cells that changed and dims the others.
    std::string oldMapFile;
};

// The largest picture side written, in pixels.
constexpr long kMaxPictureSide = 16384;

// Writes the picture (to a file through a temporary file renamed over the target, so a
// failure leaves no partial file). Tells `errors` what went wrong; returns the exit status:
// 0 when written, 1 when the picture cannot be made, 2 when the map cannot be loaded or the
// picture cannot be written where asked.
int renderMap(const RenderRequest& request, std::ostream& errors);
