// Reading map files. Map::load and Map::parseData, declared with the model, are defined in
// MapFileReader.cpp beside the one step that other readers of map files share.
#pragma once

#include <string>

class TiXmlDocument;

// Parses the bytes of a map file as Map::load does: TinyXML's own clean-up, an optional
// UTF-8 byte order mark, bytes kept as they are (map files are ISO-8859-1), and the nesting
// and attribute limits. False when the bytes are not a document the editor can read.
bool parseMapXml(std::string bytes, TiXmlDocument& document);
