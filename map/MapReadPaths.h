// The reader's two paths through a map file's bytes: TinyXML's parse of the whole text, and
// the shortcut that leaves the Data text to the reader (DataTextShortcut.h), taken only where
// it reads exactly as the whole parse does. Map::load and Map::loadBytes take the shortcut
// where they can; the fuzzer and the tests read both ways and compare.
#pragma once

#include <string>

class Map;
class MapFileObserver;

enum class MapReadPath {
    kShortcut,   // the shortcut where it is sure, the whole parse elsewhere (Map::load and
                 // Map::loadBytes take it only for a Data text of 16 KiB or more)
    kWholeParse, // TinyXML parses the whole text
};

// Map::loadBytes, by the paths `allowed` lets it take. `taken`, when given, receives the path
// the load took, a failed one included (a failure before the text is parsed, an empty file
// say, counts as the whole parse's).
void loadMapBytes(Map& map, std::string bytes, const std::string& fileName,
                  MapFileObserver* observer, MapReadPath allowed, MapReadPath* taken = nullptr);
