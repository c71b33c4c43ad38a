// Which image file shows each cell value, and where the images live.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kTileSize = 48; // pixels per cell side, and the size of every tile image

// Folder of the tile and toolbar images, relative to the working directory.
extern const char* const kMediaFolder; // "medias/cases/"

// Image file name for a cell value 0 to 29; empty when the value has no image.
const std::string& tileFileName(int32_t value);

// Where the images are loaded from, and where they were looked for.
struct ImageFolder {
    std::string path; // ends with '/': "./medias/cases/" or the installed folder
    // The folders looked in, in order, as absolute paths ending with '/'.
    std::vector<std::string> searched;
    bool installed = false; // `path` is the data folder installed beside the program
};

// The working directory's medias/cases/ (as "./medias/cases/") when it holds any tile image;
// else the data folder installed beside the program, from its own location
// (<its folder>/../share/vortanel-editor/medias/cases/), when that folder exists; else the
// working directory's again. So an installed program finds its images from any folder, and a
// folder of one's own images comes first.
ImageFolder findImageFolder();
// The same for the working directory and the program file given.
ImageFolder findImageFolder(const std::string& workingDirectory, const std::string& program);
