// One level of the game in memory: the grid of cell values and the level's settings.
#pragma once

#include "SaveResult.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;
class MapFileObserver;

class Map {
public:
    using Column = std::vector<int32_t>;

    // cells[x][y]: column x (left to right), row y (top to bottom).
    std::vector<Column> cells;
    std::string name; // bytes in ISO-8859-1
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t diamondGoal = 0;
    int16_t gatewayX = 0;
    int16_t gatewayY = 0;
    uint8_t readOnly = 1;

    // Copies and moves are member by member, so none can leave a field out.
    Map() = default;
    Map(const Map& other) = default;
    Map(Map&& other) noexcept = default;
    // Either becomes an exact copy or, when memory runs out, stays as it was.
    Map& operator=(const Map& other);
    Map& operator=(Map&& other) noexcept = default;

    // Whether the gateway stands on a cell of the grid, which the editor puts the avatar on;
    // one outside is kept as read but marks no cell.
    bool gatewayInside() const {
        return gatewayX >= 0 && gatewayX < width && gatewayY >= 0 && gatewayY < height;
    }

    // New size, keeping the cells inside both sizes (anchored at the top-left) and
    // setting the others to 0. The map is unchanged if the new grid cannot be allocated.
    void resize(uint16_t newWidth, uint16_t newHeight);

    // Replaces the map by the content of a map file. Throws a MapLoadError (MapLoadError.h),
    // a std::string holding the message, before anything changes, when the file cannot be
    // used. An observer, when given, is told what the file holds that the reader passes over.
    void load(const std::string& fileName, MapFileObserver* observer = nullptr);
    // The same from the bytes of a map file already read (standard input, say); `fileName`
    // is the name that messages give.
    void loadBytes(std::string bytes, const std::string& fileName,
                   MapFileObserver* observer = nullptr);

    // Writes the map file through writeFileAtomically (files/FileBytes.h): durably, keeping what
    // its owner set on the file; on failure the result says why, and the file is as it was. The
    // text is made only once the target has been checked.
    SaveResult save(const std::string& fileName, const SaveOptions& options = {}) const;

    // The text of the Data element: one quoted line per row.
    std::string dataText() const;
    // A new Infos element for one game difficulty, owned by the caller.
    TiXmlElement* infosElement(const std::string& difficulty) const;
    // Stores the cells given by a Data text; cells it does not give keep their value (load
    // starts from an empty grid, so there they are 0).
    void parseData(const char* text);
};
