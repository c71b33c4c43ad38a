// Map::load and the parse of the Data text.
#include "MapFileReader.h"
#include "CellCodes.h"
#include "DataTextShortcut.h"
#include "FileFailureReasons.h"
#include "FilePlaces.h"
#include "FileReading.h"
#include "Map.h"
#include "MapDocumentReading.h"
#include "MapFileErrors.h"
#include "MapLimits.h"
#include "MapLoadError.h"
#include "MapReadPaths.h"
#include "RowBlock.h"
#include "TextHelpers.h"
#include "XmlPlaces.h"
#include "XmlStructureCheck.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <tinyxml.h>
#include <vector>

namespace {

MapLoadError loadError(LoadFailure failure, std::string message, std::string cause,
                       FilePlace place = {0, 0}) {
    return {failure, std::move(message), std::move(cause), place.line, place.column};
}

// The row as an observer sees it: its cells counted, and where the first one beyond the
// map's width starts.
RowReading describeRow(const char* text, size_t y, const char* rowStart, const char* rowEnd,
                       size_t width) {
    RowReading row{y, 0, size_t(rowStart - text), size_t(rowEnd - text), size_t(rowEnd - text)};
    if (rowStart == rowEnd)
        return row;
    const char* extra = width == 0 ? rowStart : nullptr;
    row.cells = 1;
    for (const char* c = rowStart;
         (c = static_cast<const char*>(std::memchr(c, ',', rowEnd - c))) != nullptr; ++c) {
        if (++row.cells == width + 1)
            extra = c + 1;
    }
    if (extra != nullptr) {
        while (extra < rowEnd && isCellBlank(*extra))
            ++extra;
        row.firstExtraCell = size_t(extra - text);
    }
    return row;
}

// The same for a row inside the map, from where its parse stopped: at `cell`, after its
// cell `x` (its last) when x is below the width, else after `width` cells and a comma.
RowReading describeParsedRow(const char* text, size_t y, const char* rowStart, const char* rowEnd,
                             size_t width, size_t x, const char* cell) {
    if (rowStart == rowEnd || x < width) {
        RowReading row{y, rowStart == rowEnd ? 0 : x + 1, size_t(rowStart - text),
                       size_t(rowEnd - text), size_t(rowEnd - text)};
        return row;
    }
    RowReading row{y, width + 1, size_t(rowStart - text), size_t(rowEnd - text), 0};
    for (const char* c = cell;
         (c = static_cast<const char*>(std::memchr(c, ',', rowEnd - c))) != nullptr; ++c)
        ++row.cells;
    while (cell < rowEnd && isCellBlank(*cell))
        ++cell;
    row.firstExtraCell = size_t(cell - text);
    return row;
}

// The Data readings' offsets turned from the Data text's value into the parsed text, for an
// observer that places them in the file (DataTextUse): asked in increasing order, the text is
// read once. Where the reading falls out of step with the value, the text's start stands in.
class OffsetsInFile {
public:
    OffsetsInFile(MapText source, const TiXmlText& text)
        : start_(FilePlaces(source.text, source.length).offsetOf(placeOfNode(text))),
          reading_(source.text, source.length, start_, text) {}

    size_t of(size_t position) {
        size_t offset = start_;
        return reading_.offsetOf(position, offset) ? offset : start_;
    }

private:
    size_t start_;
    TextSourceOffsets reading_;
};

// The text's node and the text it was parsed from, for OffsetsInFile.
struct DataTextSource {
    MapText source;
    const TiXmlText& node;
};

// Map::parseData, telling `observer` (when there is one) of each row and unknown code, and
// filling `gatewayCell` (when given) with what the text gives for that cell; with `inFile`,
// their offsets count in the text it was parsed from.
void parseDataText(Map& map, const char* text, MapFileObserver* observer,
                   GatewayCellReading* gatewayCell = nullptr,
                   const DataTextSource* inFile = nullptr) {
    if (text == nullptr)
        return;
    if (gatewayCell != nullptr)
        gatewayCell->inText = true;
    bool gatewayRowRead = false;
    // Offsets are placed in the file in the text's order, which reads it once.
    std::optional<OffsetsInFile> offsets;
    if (inFile != nullptr)
        offsets.emplace(inFile->source, inFile->node);
    const auto placed = [&](size_t offset) { return offsets ? offsets->of(offset) : offset; };
    // Rows are the quoted parts; cells are separated by commas and stripped of blanks.
    // Rows and cells beyond the grid are ignored.
    const char* p = std::strchr(text, '"');
    RowBlock cells(map);
    for (size_t y = 0; p != nullptr; ++y) {
        const char* rowStart = p + 1;
        const char* rowEnd = std::strchr(rowStart, '"');
        if (rowEnd == nullptr)
            rowEnd = rowStart + std::strlen(rowStart);
        const size_t rowStartPlaced = placed(size_t(rowStart - text));
        const bool gatewayRow = gatewayCell != nullptr && gatewayCell->row == y;
        gatewayRowRead = gatewayRowRead || gatewayRow;
        // Where the parse of the row stopped: after `x` cells, at `cell`.
        const char* cell = rowStart;
        size_t x = 0;
        if (y < map.height) {
            for (; x < map.width; ++x) {
                // Cells are a few bytes long: a plain scan beats a call to memchr.
                const char* cellEnd = cell;
                while (cellEnd < rowEnd && *cellEnd != ',')
                    ++cellEnd;
                const char* comma = cellEnd < rowEnd ? cellEnd : nullptr;
                const char* first = cell;
                const char* last = cellEnd;
                while (first < last && isCellBlank(*first))
                    ++first;
                while (last > first && isCellBlank(last[-1]))
                    --last;
                int32_t value = cellValueOfCode(first, last - first);
                if (value == kRandomDiamondBrush)
                    cells.set(x, y, randomDiamond());
                else if (value >= 0)
                    cells.set(x, y, value);
                else if (observer != nullptr)
                    observer->unknownCode(
                        {y, x, placed(size_t(first - text)), first, size_t(last - first)});
                if (gatewayRow && gatewayCell->column == x) {
                    gatewayCell->given = true;
                    gatewayCell->code = first;
                    gatewayCell->length = size_t(last - first);
                    gatewayCell->value = value;
                    gatewayCell->offset = placed(size_t(first - text));
                }
                if (comma == nullptr)
                    break;
                cell = comma + 1;
            }
        }
        if (observer != nullptr) {
            RowReading row = y < map.height
                                 ? describeParsedRow(text, y, rowStart, rowEnd, map.width, x, cell)
                                 : describeRow(text, y, rowStart, rowEnd, map.width);
            row.start = rowStartPlaced;
            row.firstExtraCell = placed(row.firstExtraCell);
            row.end = placed(row.end);
            if (gatewayRow && !gatewayCell->given)
                gatewayCell->offset = row.end; // a row too short to reach the cell: its end
            observer->rowRead(row);
        }
        p = *rowEnd ? std::strchr(rowEnd + 1, '"') : nullptr;
    }
    cells.store();
    // No row for it: the end of the text, where the missing rows would be.
    if (gatewayCell != nullptr && !gatewayRowRead)
        gatewayCell->offset = placed(std::strlen(text));
}

// Why TinyXML refused the text, with the place it gives. Where it gives none, or gives the
// end of the text, the text ended before the document did.
MapLoadError notXml(const TiXmlDocument& document, MapText source, const std::string& fileName) {
    FilePlaces places(source.text, source.length);
    FilePlace place;
    std::string description = xmlErrorDescription(document.ErrorId());
    if (document.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY) {
        size_t first = 0;
        while (first < source.length && isWhiteSpace(source.text[first]))
            ++first;
        if (first < source.length)
            place = places.placeOf(first);
        description = noElementDescription(first == source.length);
    } else {
        const bool placed = document.ErrorRow() > 0 && document.ErrorCol() > 0;
        const size_t offset =
            placed ? places.offsetOf({document.ErrorRow(), document.ErrorCol()}) : source.length;
        place = places.placeOf(offset);
        if (offset >= source.length)
            description = truncatedDocumentDescription(source.endsAtNul);
    }
    return loadError(LoadFailure::kNotXml, cannotOpenMessage(fileName),
                     invalidXmlCause(place.line, place.column, description), place);
}

} // namespace

size_t parseMapText(MapText source, TiXmlDocument& document, const std::string& fileName) {
    XmlStructure structure;
    if (!xmlStructureIsSafe(source.text, source.length, &structure)) {
        FilePlaces places(source.text, source.length);
        throw loadError(LoadFailure::kTooDeep, cannotOpenMessage(fileName),
                        tooDeepCause(structure.maxAttributes > kMaxXmlAttributes),
                        places.placeOf(structure.limitPassedAt));
    }
    document.SetTabSize(1);
    const char* stop = document.Parse(source.text, nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error())
        throw notXml(document, source, fileName);
    // Null, or the text's end, when it read everything.
    return stop != nullptr && *stop != '\0' ? size_t(stop - source.text) : source.length;
}

namespace {

// Why there is no Map element. TinyXML may have stopped reading before the end of the text:
// the place and the cause are then where it stopped.
MapLoadError noMapElement(const TiXmlDocument& document, const TiXmlNode* shadow, MapText source,
                          size_t parsed, const std::string& fileName) {
    if (shadow == nullptr && parsed < source.length) {
        const FilePlace stop = FilePlaces(source.text, source.length).placeOf(parsed);
        return loadError(
            LoadFailure::kNoMapElement, noMapElementMessage(fileName),
            noMapBeforeStopCause(stop.line, stop.column, stoppedInDoctypeSubset(document)), stop);
    }
    // Point at what stands in its place: the node named Map, or the first element.
    const TiXmlNode* first = shadow ? shadow : document.RootElement();
    return loadError(LoadFailure::kNoMapElement, noMapElementMessage(fileName),
                     noMapElementCause(shadow != nullptr),
                     first ? placeOfNode(*first) : FilePlace{0, 0});
}

// Width or Height, as a number before any cut: refused outside 0..4096.
uint16_t readSide(const TiXmlElement& map, const char* attribute, const char* side,
                  const std::string& fileName) {
    const char* text = map.Attribute(attribute);
    const int64_t value = atoiSaturating(text);
    if (value > kMaxMapSide)
        throw loadError(LoadFailure::kMapTooLarge, mapTooLargeMessage(fileName),
                        sideTooLargeCause(side, numberAsWritten(text)),
                        placeOfAttribute(map, attribute));
    if (value < 0)
        throw loadError(LoadFailure::kNegativeSize, impossibleSizeMessage(fileName),
                        negativeSideCause(side, numberAsWritten(text)),
                        placeOfAttribute(map, attribute));
    return static_cast<uint16_t>(value);
}

// The gateway: the first quoted part of the Gateways text, split at commas, each number kept
// in 16 bits.
GatewayReading readGateway(const TiXmlElement* gateways) {
    const char* text = gateways ? gateways->GetText() : nullptr;
    std::vector<std::string> quoted = split("\"", text ? text : "");
    std::vector<std::string> pair = split(",", quoted.size() > 1 ? quoted[1] : "");
    GatewayReading gateway{gateways,
                           text,
                           quoted.size() > 1,
                           quoted.size() > 1 ? quoted[1] : "",
                           pair.size(),
                           pair[0],
                           pair.size() > 1 ? pair[1] : "",
                           0,
                           0,
                           0,
                           0};
    gateway.xOffset = quoted[0].size() + 1;
    gateway.yOffset = gateway.xOffset + pair[0].size() + 1;
    gateway.storedX = static_cast<int16_t>(atoiWrapping(gateway.x.c_str()));
    gateway.storedY = static_cast<int16_t>(atoiWrapping(gateway.y.c_str()));
    return gateway;
}

// The cells of the grid the cell parse made, told as the one-pass read tells them: a byte a
// cell, row after row, the diamonds' colours forgotten. The grid is then given back when the
// observer wants the bytes alone.
void tellCellsFromGrid(Map& loaded, MapFileObserver& observer) {
    const size_t width = loaded.width;
    const size_t height = loaded.height;
    std::vector<uint8_t> cells(width * height);
    for (size_t x = 0; x < width; ++x)
        for (size_t y = 0; y < height; ++y) {
            const int32_t value = loaded.cells[x][y];
            cells[y * width + x] =
                static_cast<uint8_t>(isDiamondCell(value) ? kRandomDiamondBrush : value);
        }
    observer.cellsRead(cells.data(), loaded.width, loaded.height);
    if (observer.gridUse() == GridUse::kCellsOnly)
        std::vector<Map::Column>().swap(loaded.cells);
}

} // namespace

void readMapDocument(TiXmlDocument& document, MapText source, size_t parsed,
                     const GridReading* readCells, Map& loaded, const std::string& fileName,
                     MapFileObserver* observer, const GridStoring* storeCells, size_t dataTextEnd) {
    TiXmlHandle root = TiXmlHandle(&document).FirstChild("Map");
    const TiXmlElement* data = root.FirstChild("Data").ToElement();
    const TiXmlNode* dataFirst = data ? data->FirstChild() : nullptr;
    const TiXmlText* dataText = dataFirst ? dataFirst->ToText() : nullptr;
    const bool placesInFile =
        observer != nullptr && observer->dataTextUse() != DataTextUse::kReadsText;
    if (placesInFile && readCells == nullptr && dataText != nullptr)
        dataTextEnd = OffsetsInFile(source, *dataText).of(std::strlen(dataText->Value()));
    if (observer != nullptr)
        observer->documentRead(document, {source.text, source.length, parsed, source.endsAtNul,
                                          placesInFile ? dataTextEnd : 0});

    const TiXmlElement* mapElement = root.ToElement();
    if (mapElement == nullptr)
        throw noMapElement(document, root.ToNode(), source, parsed, fileName);
    const uint16_t width = readSide(*mapElement, "Width", "largeur", fileName);
    const uint16_t height = readSide(*mapElement, "Height", "hauteur", fileName);
    if (observer != nullptr)
        observer->mapElementRead(*mapElement, width, height);

    const char* nameValue = mapElement->Attribute("Name");
    loaded.name = nameValue ? nameValue : "";
    loaded.width = width;
    loaded.height = height;
    // Any number but 0 marks the map read-only, however many digits it has.
    const char* readOnly = mapElement->Attribute("ReadOnly");
    loaded.readOnly = atoiSaturating(readOnly) != 0 ? 1 : 0;
    if (observer != nullptr) {
        observer->numberRead({*mapElement, "Width", mapElement->Attribute("Width"), width});
        observer->numberRead({*mapElement, "Height", mapElement->Attribute("Height"), height});
        observer->numberRead({*mapElement, "ReadOnly", readOnly, loaded.readOnly});
    }

    // The gateway is read first, so that the cell parse can note what the text gives for its
    // cell; it is told in the file's order, after the Data.
    const GatewayReading gateway = readGateway(root.FirstChild("Gateways").ToElement());
    loaded.gatewayX = gateway.storedX;
    loaded.gatewayY = gateway.storedY;
    const bool gatewayInside = loaded.gatewayInside();
    GatewayCellReading gatewayCell{
        size_t(loaded.gatewayY), size_t(loaded.gatewayX), false, nullptr, 0, -1, false, 0};

    if (observer != nullptr)
        observer->dataRead(data);
    if (readCells != nullptr) {
        (*readCells)(loaded, observer != nullptr && gatewayInside ? &gatewayCell : nullptr);
    } else {
        // Cells that the Data text does not give are 0, whatever map was open before.
        loaded.cells.assign(width, Map::Column(height, 0));
        std::optional<DataTextSource> inFile;
        if (placesInFile && dataText != nullptr)
            inFile.emplace(DataTextSource{source, *dataText});
        parseDataText(loaded, dataText ? dataText->Value() : nullptr, observer,
                      observer != nullptr && gatewayInside ? &gatewayCell : nullptr,
                      inFile ? &*inFile : nullptr);
    }

    if (observer != nullptr) {
        observer->gatewayRead(gateway);
        if (gatewayInside)
            observer->gatewayCellRead(gatewayCell);
    }
    if (storeCells != nullptr)
        (*storeCells)(loaded);
    else if (observer != nullptr && observer->gridUse() != GridUse::kGrid)
        tellCellsFromGrid(loaded, *observer);

    TiXmlHandle infos = root.FirstChild("Infos");
    TiXmlHandle goals = infos.FirstChild("Goals");
    const TiXmlElement* goal = goals.FirstChild("Goal").ToElement();
    const char* gather = goal ? goal->Attribute("Gather") : nullptr;
    loaded.diamondGoal = static_cast<uint16_t>(atoiWrapping(gather));
    if (observer != nullptr)
        observer->goalRead(
            {infos.ToElement(), goals.ToElement(), goal, gather, loaded.diamondGoal});

    // A gateway outside the grid is kept as read but marks no cell; nor does one where the
    // observer has the grid left unmade.
    if (gatewayInside && !loaded.cells.empty())
        loaded.cells[loaded.gatewayX][loaded.gatewayY] = kAvatarCell;
    if (observer != nullptr)
        observer->mapRead(loaded);
}

namespace {

MapLoadError outOfMemory(const std::string& fileName) {
    return loadError(LoadFailure::kOutOfMemory, cannotOpenMessage(fileName), outOfMemoryCause());
}

} // namespace

bool stoppedInDoctypeSubset(const TiXmlDocument& document) {
    const TiXmlNode* last = document.LastChild();
    const TiXmlUnknown* unknown = last ? last->ToUnknown() : nullptr;
    if (unknown == nullptr)
        return false;
    // The subset opened and not closed in what TinyXML took for the declaration.
    const std::string& value = unknown->ValueStr();
    const size_t subset = value.find('[');
    return value.compare(0, 8, "!DOCTYPE") == 0 && subset != std::string::npos &&
           value.find(']', subset) == std::string::npos;
}

void Map::parseData(const char* text) {
    parseDataText(*this, text, nullptr);
}

namespace {

// The Data text from which Map::load takes the shortcut: below, TinyXML's parse of the text
// costs less than the shortcut's own steps.
constexpr size_t kShortcutFrom = 16 * 1024;

// The load from `size` bytes at `bytes` (one more is writable, for a NUL), by the paths
// `allowed` lets it take. `giveBack` gives the bytes back once the shortcut has spent them.
void loadText(Map& map, char* bytes, size_t size, const std::string& fileName,
              MapFileObserver* observer, MapReadPath allowed, size_t minimumData,
              MapReadPath* taken, const std::function<void()>& giveBack) {
    if (taken != nullptr)
        *taken = MapReadPath::kWholeParse;
    try {
        if (size == 0)
            throw loadError(LoadFailure::kEmptyFile, cannotOpenMessage(fileName), emptyFileCause());
        // Left so by a save in place until its last step: never a whole map.
        if (bytes[0] == '\0')
            throw loadError(LoadFailure::kInterrupted, cannotOpenMessage(fileName),
                            interruptedSaveCause());
        if (size > kMaxMapFileBytes) {
            // The bytes may be the first of a stream read up to the cap: its size is unknown.
            FileReadResult tooLarge;
            tooLarge.problem = ReadProblem::kTooLarge;
            throw loadError(LoadFailure::kFileTooLarge, cannotOpenMessage(fileName),
                            fileReadCause(tooLarge, kMaxMapFileBytes));
        }
        bool endsAtNul = false;
        size = normalizeXmlText(bytes, size, endsAtNul);
        bytes[size] = '\0';
        // Map files are ISO-8859-1 whatever a declaration says: parse bytes as they are, after
        // the byte order mark some text editors put in front.
        const size_t start = size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
        const MapText source{bytes + start, size - start, endsAtNul};
        // Built aside and moved in at the end, so nothing changes on failure.
        Map loaded;
        DataTextShortcut shortcut;
        if (allowed == MapReadPath::kShortcut && shortcut.prepare(source, minimumData)) {
            if (taken != nullptr)
                *taken = MapReadPath::kShortcut;
            shortcut.read(giveBack, loaded, fileName, observer);
        } else {
            TiXmlDocument document;
            const size_t parsed = parseMapText(source, document, fileName);
            readMapDocument(document, source, parsed, nullptr, loaded, fileName, observer);
        }
        map = std::move(loaded);
    } catch (const std::bad_alloc&) {
        throw outOfMemory(fileName);
    }
}

// Why the file cannot be read, as a load failure.
MapLoadError unreadable(const FileReadResult& read, const std::string& fileName) {
    const bool missing = read.problem == ReadProblem::kCannotOpen && read.error == ENOENT;
    const bool refused =
        read.problem == ReadProblem::kCannotOpen && (read.error == EACCES || read.error == EPERM);
    const LoadFailure failure =
        missing                                    ? LoadFailure::kMissingFile
        : refused                                  ? LoadFailure::kPermission
        : read.problem == ReadProblem::kNotRegular ? LoadFailure::kNotRegularFile
        : read.problem == ReadProblem::kTooLarge   ? LoadFailure::kFileTooLarge
                                                   : LoadFailure::kSystemError;
    return loadError(failure, cannotOpenMessage(fileName), fileReadCause(read, kMaxMapFileBytes));
}

} // namespace

void Map::load(const std::string& fileName, MapFileObserver* observer) {
    // On the C heap, so that the shortcut can give back what it has read before the grid is
    // built: the open of a large map then needs little more than the file's size.
    ByteBuffer bytes;
    try {
        const FileReadResult read = readRegularFile(fileName, bytes, kMaxMapFileBytes);
        if (!read)
            throw unreadable(read, fileName);
        const size_t size = bytes.size();
        bytes.resize(size + 1);
        loadText(*this, bytes.data(), size, fileName, observer, MapReadPath::kShortcut,
                 kShortcutFrom, nullptr, [&] { bytes.shrink(1); });
    } catch (const std::bad_alloc&) {
        throw outOfMemory(fileName);
    }
}

namespace {

// Gives the string's memory back, as ByteBuffer::shrink does.
void giveBack(std::string& bytes) {
    std::string().swap(bytes);
}

} // namespace

void Map::loadBytes(std::string bytes, const std::string& fileName, MapFileObserver* observer) {
    // The string's own terminator is the one more writable byte, which only a NUL is put in.
    const size_t size = bytes.size();
    loadText(*this, &bytes[0], size, fileName, observer, MapReadPath::kShortcut, kShortcutFrom,
             nullptr, [&bytes] { giveBack(bytes); });
}

void loadMapBytes(Map& map, std::string bytes, const std::string& fileName,
                  MapFileObserver* observer, MapReadPath allowed, MapReadPath* taken) {
    const size_t size = bytes.size();
    loadText(map, &bytes[0], size, fileName, observer, allowed, 0, taken,
             [&bytes] { giveBack(bytes); });
}
