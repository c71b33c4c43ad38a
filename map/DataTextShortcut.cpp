#include "DataTextShortcut.h"
#include "DataTextCells.h"
#include "FilePlaces.h"
#include "Map.h"
#include "MapFileReader.h"
#include "TextCondensing.h"
#include "XmlPlaces.h"
#include "XmlStructureCheck.h"

#include <cstdint>
#include <utility>
#include <vector>

bool DataTextShortcut::prepare(MapText source, size_t minimumBody) {
    source_ = source;
    // The condensing below is TinyXML's default; a program that changed it reads the whole way.
    if (!TiXmlBase::IsWhiteSpaceCondensed())
        return false;
    if (!standInForDataText(source.text, source.length, minimumBody, standIn_))
        return false;
    const std::string& shortened = standIn_.shortened;
    // The stand-in holds no '<' and no '=': the check measures the copy as it does the file.
    if (!xmlStructureIsSafe(shortened.c_str(), shortened.size()))
        return false;
    document_.SetTabSize(1);
    const char* stop = document_.Parse(shortened.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    // Failures are reported as the whole parse reports them, from the file's own text.
    if (document_.Error())
        return false;
    const size_t stopped =
        stop != nullptr && *stop != '\0' ? size_t(stop - shortened.c_str()) : shortened.size();
    if (stopped >= standIn_.bodyStart && stopped < standIn_.standInEnd)
        return false;
    parsed_ = stopped == shortened.size() ? source.length : offsetInFile(standIn_, stopped);

    // The text the reader reads is the first child of the first Data of the first Map, and it
    // must be the one stood in for: the text node TinyXML began at the stand-in's first byte.
    // The file and the copy are alike up to there, so TinyXML was in the same place in both,
    // and the stand-in, like the text, is read up to the same '<'.
    // Found as the reader finds them: the first node so named, which must be an element.
    TiXmlHandle map = TiXmlHandle(&document_).FirstChild("Map");
    TiXmlElement* data = map.ToElement() ? map.FirstChild("Data").ToElement() : nullptr;
    TiXmlNode* first = data ? data->FirstChild() : nullptr;
    dataText_ = first ? first->ToText() : nullptr;
    if (dataText_ == nullptr || dataText_->CDATA())
        return false;
    const FilePlace expected =
        FilePlaces(shortened.c_str(), shortened.size()).placeOf(standIn_.bodyStart);
    const FilePlace found = placeOfNode(*dataText_);
    if (found.line != expected.line || found.column != expected.column)
        return false;
    std::string standInValue(standIn_.standInEnd - standIn_.bodyStart, '\0');
    standInValue.resize(condenseXmlText(shortened.c_str() + standIn_.bodyStart, standInValue.size(),
                                        &standInValue[0]));
    return dataText_->ValueStr() == standInValue;
}

void DataTextShortcut::read(const std::function<void()>& giveBack, Map& loaded,
                            const std::string& fileName, MapFileObserver* observer) {
    const char* body = source_.text + standIn_.bodyStart;
    const char* end = source_.text + standIn_.bodyEnd;
    const char* readable = source_.text + source_.length + 1;
    const DataTextUse use = observer ? observer->dataTextUse() : DataTextUse::kPlacesInFile;
    if (use == DataTextUse::kReadsText) {
        std::string value(standIn_.bodyEnd - standIn_.bodyStart, '\0');
        value.resize(condenseXmlText(body, value.size(), &value[0]));
        // The node is ours and not const: its value is taken over rather than copied, the
        // largest text of the file.
        const_cast<std::string&>(dataText_->ValueStr()).swap(value);
        readMapDocument(document_, source_, parsed_, nullptr, loaded, fileName, observer);
        return;
    }
    // The text is read once, from the file's bytes, into a byte a cell; unless the observer
    // keeps them to the end, the bytes are given back before the grid, four times larger, is
    // made.
    std::vector<uint8_t> cells;
    std::string gatewayCode;
    const GridReading readCells = [&](Map& map, GatewayCellReading* gatewayCell) {
        cells.resize(size_t(map.width) * map.height);
        if (observer == nullptr)
            readDataTextCells(body, end, readable, map.width, map.height, cells.data());
        else
            readObservedDataTextCells(source_.text, body, end, readable, map.width, map.height,
                                      cells.data(), *observer, gatewayCell, gatewayCode);
    };
    const GridUse gridUse = observer ? observer->gridUse() : GridUse::kGrid;
    const GridStoring storeCells = [&](Map& map) {
        if (use == DataTextUse::kPlacesInFile)
            giveBack();
        if (gridUse != GridUse::kGrid)
            observer->cellsRead(cells.data(), map.width, map.height);
        if (gridUse != GridUse::kCellsOnly)
            storeDataTextCells(cells.data(), map);
    };
    readMapDocument(document_, source_, parsed_, &readCells, loaded, fileName, observer,
                    &storeCells, standIn_.bodyEnd);
}
