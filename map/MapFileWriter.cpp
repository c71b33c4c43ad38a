// Map::save: the XML document, its printing and the rewrite of the printer's references.
#include "MapFileWriter.h"
#include "CellCodes.h"
#include "FileBytes.h"
#include "Map.h"
#include "MapFileContent.h"
#include "TextHelpers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <tinyxml.h>

namespace {

// Each code in the Data text is padded with spaces to this many characters: the length of
// the longest code, "Avatar1".

// What TinyXML's SaveFile would write, kept in memory.
bool printDocument(const TiXmlDocument& document, std::string& printed) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr)
        return false;
    document.Print(stream, 0);
    bool ok = std::ferror(stream) == 0;
    ok = std::fclose(stream) == 0 && ok;
    if (ok)
        printed.assign(buffer, size);
    std::free(buffer);
    return ok;
}

// Puts back the line feeds and double quotes that the printer wrote as references, so that
// each row of the Data text stands on a line of its own.
std::string unescapeMapText(std::string text) {
    text = replaceAll(std::move(text), "&#x0A;", "\n");
    text = replaceAll(std::move(text), "&quot;", "\"");
    if (text.empty() || text.back() != '\n')
        text += '\n';
    return text;
}

} // namespace

std::string Map::dataText() const {
    std::string text;
    text.reserve(static_cast<size_t>(height) * (width * (kCellCodeWidth + 1) + 2) + 1);
    for (size_t y = 0; y < height; ++y) {
        text += "\n\"";
        for (size_t x = 0; x < width; ++x) {
            if (x != 0)
                text += ',';
            const char* code = cellCode(cells[x][y]);
            text.append(kCellCodeWidth - std::strlen(code), ' ');
            text += code;
        }
        text += '"';
    }
    text += '\n';
    return text;
}

TiXmlElement* Map::infosElement(const std::string& difficulty) const {
    TiXmlElement* infos = new TiXmlElement("Infos");
    infos->SetAttribute("GameDifficulty", difficulty);
    TiXmlElement* goals = new TiXmlElement("Goals");
    goals->SetAttribute("Time", 80);
    infos->LinkEndChild(goals);
    TiXmlElement* goal = new TiXmlElement("Goal");
    goal->SetAttribute("Gather", diamondGoal);
    goal->SetAttribute("Item", "Diam");
    goal->SetAttribute("Points", 10);
    goals->LinkEndChild(goal);
    TiXmlElement* gravity = new TiXmlElement("Gravity");
    gravity->SetAttribute("Direction", "0,1");
    infos->LinkEndChild(gravity);
    return infos;
}

void buildMapDocument(const Map& map, TiXmlDocument& document, const std::string& data) {
    TiXmlElement* mapElement = new TiXmlElement("Map");
    mapElement->SetAttribute("Name", map.name);
    mapElement->SetAttribute("Width", map.width);
    mapElement->SetAttribute("Height", map.height);
    mapElement->SetAttribute("ReadOnly", map.readOnly);
    document.LinkEndChild(mapElement);

    TiXmlElement* dataElement = new TiXmlElement("Data");
    dataElement->LinkEndChild(new TiXmlText(data));
    mapElement->LinkEndChild(dataElement);

    TiXmlElement* gateways = new TiXmlElement("Gateways");
    gateways->SetAttribute("Nbr", 1);
    gateways->LinkEndChild(
        new TiXmlText(std::string("\"") + map.gatewayX + "," + map.gatewayY + "\""));
    mapElement->LinkEndChild(gateways);

    for (const char* difficulty : {"Easy", "Medium", "Hard"})
        mapElement->LinkEndChild(map.infosElement(difficulty));
}

SaveResult Map::save(const std::string& fileName, const SaveOptions& options) const {
    return writeFileAtomically(fileName, MapFileContent(*this), options);
}

std::string mapFileSkeleton(const Map& map) {
    TiXmlDocument document;
    buildMapDocument(map, document, kDataMark);
    std::string printed;
    if (!printDocument(document, printed))
        throw std::bad_alloc(); // a memory stream fails only for want of memory
    return unescapeMapText(std::move(printed));
}
