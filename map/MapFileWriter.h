// Writing map files. Map::save, Map::dataText and Map::infosElement, declared with the model,
// are defined in MapFileWriter.cpp with the document that the writer prints.
#pragma once

#include <string>

class Map;
class TiXmlDocument;

// Appends `map`'s element to `document`, with `data` as the text of its Data element: what
// the writer prints, apart from the printing (tests and benchmarks compare it with TinyXML).
void buildMapDocument(const Map& map, TiXmlDocument& document, const std::string& data);
