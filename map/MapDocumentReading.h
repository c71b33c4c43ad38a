// The reader's two steps, shared by its two paths (MapReadPaths.h): TinyXML's parse of a map
// file's text, and the map built from the document it gives.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class Map;
class MapFileObserver;
class TiXmlDocument;

// The map file's text as TinyXML parses it, after the reader's clean-up (NUL-terminated).
struct MapText {
    const char* text;
    size_t length;
    bool endsAtNul;
};

// Parses the text with TinyXML, once the structure check has bounded what TinyXML's parse
// can cost, or throws the MapLoadError for what stops it. Columns are counted in bytes: a tab
// is one, as GCC and Vim count them. Returns how many bytes TinyXML read: it ends the
// document without an error where, at the top level, a character starts no node.
size_t parseMapText(MapText source, TiXmlDocument& document, const std::string& fileName);

// Builds the map that `document`, parsed from `source` up to `parsed`, describes into
// `loaded`, telling `observer`, or throws the MapLoadError for what is missing or wrong.
// `readCells`, when given, reads the cells from the Data text by other means than TinyXML's
// text, in place of the cell parse, telling the observer what the cell parse would; the
// gateway's cell, when given (an observer and a gateway inside the map), is filled as the cell
// parse fills it. It makes the grid of `loaded` (its size set) unless `storeCells` is given,
// which then makes it once the gateway is told. `dataTextEnd` is where it ends (ParsedText).
struct GatewayCellReading;
using GridReading = std::function<void(Map& loaded, GatewayCellReading* gatewayCell)>;
using GridStoring = std::function<void(Map& loaded)>;
void readMapDocument(TiXmlDocument& document, MapText source, size_t parsed,
                     const GridReading* readCells, Map& loaded, const std::string& fileName,
                     MapFileObserver* observer, const GridStoring* storeCells = nullptr,
                     size_t dataTextEnd = 0);
