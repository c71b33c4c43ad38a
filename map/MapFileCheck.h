// Checking a map file: what the editor's reader would refuse, what it passes over without a
// word, and remarks on the level itself. The messages are French, in UTF-8.
#pragma once

#include <string>
#include <vector>

struct MapFileFinding {
    enum Kind {
        kCannotLoad, // the editor refuses the file
        kFinding,    // the editor reads the file, but not all of it as written
        kRemark,     // the file is sound; the level may not be what its designer meant
    };
    Kind kind;
    long row = 0;    // from 1, as a compiler counts lines; 0 when not about a cell
    long column = 0; // from 1; 0 when not about a cell
    std::string message;
};

// Loads `path` with Map::load and lists what it found, in the order found.
std::vector<MapFileFinding> checkMapFile(const std::string& path);
