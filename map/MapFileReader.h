// Reading map files. Map::load and Map::parseData, declared with the model, are defined in
// MapFileReader.cpp beside the one step that other readers of map files share.
#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

// Told by Map::load what the reader passes over without a word, for tools that check map
// files. Rows and columns count from 0.
class MapFileObserver {
public:
    virtual ~MapFileObserver() = default;
    // The document, once parsed and before the map is built from it.
    virtual void documentRead(const TiXmlDocument& document) = 0;
    // Row `row` of the Data text holds `cells` cells; rows beyond the map are told too. An
    // empty row holds none.
    virtual void rowRead(size_t row, size_t cells) = 0;
    // The cell at (`column`, `row`), inside the map, holds a code that is not in the table.
    virtual void unknownCode(size_t row, size_t column, const char* code, size_t length) = 0;
};

// Parses the bytes of a map file as Map::load does: TinyXML's own clean-up, an optional
// UTF-8 byte order mark, bytes kept as they are (map files are ISO-8859-1), and the nesting
// and attribute limits. False when the bytes are not a document the editor can read.
bool parseMapXml(std::string bytes, TiXmlDocument& document);
