// Map::load and the parse of the Data text.
#include "MapFileReader.h"
#include "CellCodes.h"
#include "FileReading.h"
#include "Map.h"
#include "MapFileErrors.h"
#include "MapLimits.h"
#include "MapLoadError.h"
#include "TextHelpers.h"
#include "XmlStructureCheck.h"

#include <cstring>
#include <tinyxml.h>

namespace {

// Missing attributes read as an empty text, so as 0 where a number is expected.
int32_t numberAttribute(const TiXmlElement* element, const char* name) {
    return element ? atoiWrapping(element->Attribute(name)) : 0;
}

const char* textOf(TiXmlHandle handle) {
    const TiXmlElement* element = handle.ToElement();
    return element ? element->GetText() : nullptr;
}

// Map::parseData, telling `observer` (when there is one) of each row and unknown code.
void parseDataText(Map& map, const char* text, MapFileObserver* observer) {
    if (text == nullptr)
        return;
    // Rows are the quoted parts; cells are separated by commas and stripped of blanks.
    // Rows and cells beyond the grid are ignored.
    const char* p = std::strchr(text, '"');
    for (size_t y = 0; p != nullptr; ++y) {
        const char* rowStart = p + 1;
        const char* rowEnd = std::strchr(rowStart, '"');
        if (rowEnd == nullptr)
            rowEnd = rowStart + std::strlen(rowStart);
        if (y < map.height) {
            const char* cell = rowStart;
            for (size_t x = 0; x < map.width; ++x) {
                const char* comma = static_cast<const char*>(std::memchr(cell, ',', rowEnd - cell));
                const char* cellEnd = comma ? comma : rowEnd;
                const char* first = cell;
                const char* last = cellEnd;
                while (first < last && isBlank(*first))
                    ++first;
                while (last > first && isBlank(last[-1]))
                    --last;
                int32_t value = cellValueOfCode(first, last - first);
                if (value == kRandomDiamondBrush)
                    map.cells[x][y] = randomDiamond();
                else if (value >= 0)
                    map.cells[x][y] = value;
                else if (observer != nullptr)
                    observer->unknownCode(y, x, first, last - first);
                if (comma == nullptr)
                    break;
                cell = comma + 1;
            }
        }
        if (observer != nullptr) {
            size_t cells = rowStart == rowEnd ? 0 : 1;
            for (const char* c = rowStart;
                 (c = static_cast<const char*>(std::memchr(c, ',', rowEnd - c))) != nullptr; ++c)
                ++cells;
            observer->rowRead(y, cells);
        }
        p = *rowEnd ? std::strchr(rowEnd + 1, '"') : nullptr;
    }
}

} // namespace

void Map::parseData(const char* text) {
    parseDataText(*this, text, nullptr);
}

bool parseMapXml(std::string bytes, TiXmlDocument& document) {
    normalizeXmlText(bytes);
    // Map files are ISO-8859-1 whatever a declaration says: parse bytes as they are, after
    // the byte order mark some text editors put in front.
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (!xmlStructureIsSafe(bytes.c_str() + start, bytes.size() - start))
        return false;
    document.Parse(bytes.c_str() + start, nullptr, TIXML_ENCODING_LEGACY);
    return !document.Error();
}

void Map::load(const std::string& fileName, MapFileObserver* observer) {
    std::string bytes;
    if (!readRegularFile(fileName, bytes))
        throw MapLoadError{LoadFailure::kNotXml, cannotOpenMessage(fileName), "", 0, 0};
    loadBytes(std::move(bytes), fileName, observer);
}

void Map::loadBytes(std::string bytes, const std::string& fileName, MapFileObserver* observer) {
    TiXmlDocument document;
    if (!parseMapXml(std::move(bytes), document))
        throw MapLoadError{LoadFailure::kNotXml, cannotOpenMessage(fileName), "", 0, 0};
    if (observer != nullptr)
        observer->documentRead(document);

    TiXmlHandle root = TiXmlHandle(&document).FirstChild("Map");
    const TiXmlElement* mapElement = root.ToElement();
    if (mapElement == nullptr)
        throw MapLoadError{LoadFailure::kNoMapElement, noMapElementMessage(fileName), "", 0, 0};
    const uint16_t newWidth = static_cast<uint16_t>(numberAttribute(mapElement, "Width"));
    const uint16_t newHeight = static_cast<uint16_t>(numberAttribute(mapElement, "Height"));
    if (newWidth > kMaxMapSide || newHeight > kMaxMapSide)
        throw MapLoadError{LoadFailure::kMapTooLarge, mapTooLargeMessage(fileName), "", 0, 0};

    // Build the result aside and swap it in at the end, so nothing changes on failure.
    Map loaded;
    const char* nameValue = mapElement->Attribute("Name");
    loaded.name = nameValue ? nameValue : "";
    // Cells that the Data text does not give are 0, whatever map was open before.
    loaded.cells.assign(newWidth, Column(newHeight, 0));
    loaded.width = newWidth;
    loaded.height = newHeight;
    loaded.readOnly = numberAttribute(mapElement, "ReadOnly") != 0 ? 1 : 0;
    parseDataText(loaded, textOf(root.FirstChild("Data")), observer);

    const char* gateways = textOf(root.FirstChild("Gateways"));
    std::vector<std::string> quoted = split("\"", gateways ? gateways : "");
    std::vector<std::string> pair = split(",", quoted.size() > 1 ? quoted[1] : "");
    loaded.gatewayX = static_cast<int16_t>(atoiWrapping(pair[0].c_str()));
    loaded.gatewayY = static_cast<int16_t>(pair.size() > 1 ? atoiWrapping(pair[1].c_str()) : 0);

    const TiXmlElement* goal =
        root.FirstChild("Infos").FirstChild("Goals").FirstChild("Goal").ToElement();
    loaded.diamondGoal = static_cast<uint16_t>(numberAttribute(goal, "Gather"));

    // A gateway outside the grid is kept as read but marks no cell.
    if (loaded.gatewayX >= 0 && loaded.gatewayX < loaded.width && loaded.gatewayY >= 0 &&
        loaded.gatewayY < loaded.height)
        loaded.cells[loaded.gatewayX][loaded.gatewayY] = kAvatarCell;

    swap(loaded);
}
