// The reader's shortcut past TinyXML for the Data text (see DataTextStandIn.h): TinyXML
// parses the file with a stand-in for that text, the reader condenses the text's own bytes
// as TinyXML would, and the map is built from both. Taken only where it reads as the whole
// parse does, observer calls and failures included.
#pragma once

#include "DataTextStandIn.h"
#include "MapDocumentReading.h"

#include <cstddef>
#include <functional>
#include <string>
#include <tinyxml.h>

class DataTextShortcut {
public:
    // Parses `source` with the stand-in. False when the shortcut cannot be sure to read as
    // the whole parse: the stand-in cannot be made, or the parsed copy fails, or its Data
    // element's text is not the one stood in for. Nothing is told or changed then.
    // `minimumBody`: a shorter Data text reads the whole way, which costs less for it.
    bool prepare(MapText source, size_t minimumBody = 0);

    // Once prepared: builds the map into `loaded`, telling `observer`, or throws the
    // MapLoadError that the whole parse throws. Without an observer, or with one that does not
    // read the Data text (MapFileObserver::dataTextUse), the cells are read from the source's
    // bytes, and `giveBack` gives the source's buffer back before the grid is made, once the
    // observer needs it no more. With an observer that reads it, the source stays whole and the
    // text node gets the condensed text, so that the observer sees the document the whole parse
    // gives.
    void read(const std::function<void()>& giveBack, Map& loaded, const std::string& fileName,
              MapFileObserver* observer);

private:
    MapText source_{"", 0, false};
    DataTextStandIn standIn_;
    TiXmlDocument document_;
    TiXmlText* dataText_ = nullptr;
    size_t parsed_ = 0;
};
