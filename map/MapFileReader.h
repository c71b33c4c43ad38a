// Reading map files. Map::load and Map::parseData, declared with the model, are defined in
// MapFileReader.cpp; an observer is told what the reader read, for tools that check map files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Map;
class TiXmlDocument;
class TiXmlElement;

// The largest map file the reader accepts: 1 GiB, about 8 times the largest file the editor
// writes (134,619,819 bytes: 4096 x 4096 cells and a name of 65,535 apostrophes, each written
// "&apos;"; 134,226,617 with a short name). A larger file is refused before a byte is read.
constexpr uint64_t kMaxMapFileBytes = uint64_t(1) << 30;

// In what follows, offsets count bytes in the text TinyXML gives for an element (GetText, its
// references decoded and white space condensed), except where the observer places the Data
// readings in the file (DataTextUse); rows and columns count from 0.

// A number taken from an attribute.
struct NumberReading {
    const TiXmlElement& element; // the element that holds it
    const char* attribute;       // its name
    const char* text;            // its value, or null when it is missing
    int64_t stored;              // what the map holds
};

// One quoted row of the Data text, inside the map or beyond its last row.
struct RowReading {
    size_t row;
    size_t cells;          // how many it holds: 0 for an empty row
    size_t start;          // just after its opening quote
    size_t end;            // its closing quote, or the end of the text
    size_t firstExtraCell; // where the code of its first cell beyond the map's width starts
};

// A cell inside the map whose code is not in the table: the cell keeps its value.
struct CellReading {
    size_t row;
    size_t column;
    size_t offset; // where its code starts
    const char* code;
    size_t length;
};

// What the reader made of the first Gateways element.
struct GatewayReading {
    const TiXmlElement* element; // null when there is none
    const char* text;            // its text, or null
    bool quoted;                 // the text has a double quote: the reader reads what follows it
    std::string quotedPart;      // up to the next double quote
    size_t pieces;               // the quoted part's pieces between commas
    std::string x, y;            // pieces 0 and 1 ("" when missing), read as the gateway
    size_t xOffset, yOffset;     // where they start
    int16_t storedX, storedY;
};

// What the Data text gives for the gateway's cell, which the reader then sets to the avatar
// whatever the text puts there.
struct GatewayCellReading {
    size_t row;
    size_t column;
    // The text gives the cell: its code, blanks stripped (`length` bytes), starts at `offset`;
    // `value` is what the code reads as, -1 for a code not in the table.
    bool given;
    const char* code;
    size_t length;
    int32_t value;
    // The text gives nothing for it (`given` false): `offset` is the end of its row, or the
    // end of the text when the row is missing. There is no offset without a Data text.
    bool inText;
    size_t offset;
};

// What the reader made of the diamond goal.
struct GoalReading {
    // The first Infos of Map, its first Goals and that one's first Goal: null from the first
    // one missing on.
    const TiXmlElement* infos;
    const TiXmlElement* goals;
    const TiXmlElement* goal;
    const char* gather; // its Gather attribute, or null
    uint16_t stored;
};

// True when TinyXML stopped reading `document` inside the internal subset of a <!DOCTYPE>
// ("<!DOCTYPE x [<!ENTITY a 'b'>]>"): it reads a declaration up to its first '>' as an
// unknown node, then meets "]" where no node starts.
bool stoppedInDoctypeSubset(const TiXmlDocument& document);

// The text TinyXML parses: the file's bytes after the reader's clean-up (from after a byte
// order mark, CR LF and lone CR made line feeds, up to a NUL byte).
struct ParsedText {
    const char* text;
    size_t length;
    // TinyXML read the first `parsed` bytes: it stops without an error at a character that
    // starts no node at the top level, and the rest of the text is not part of the document.
    size_t parsed;
    bool endsAtNul; // a NUL byte ends the text: the file's bytes after it are not read
    // For an observer that places the Data readings in the file (DataTextUse): where the
    // reader's Data text ends, as a Data reading's offset counts (a reference to a NUL ends
    // it too); 0 when it has none.
    size_t dataTextEnd = 0;
};

// How an observer looks at the Data text, which is nearly all of a large map file.
enum class DataTextUse {
    // It reads the document's Data text. The offsets of the Data readings (RowReading,
    // CellReading, GatewayCellReading) count in that text's value; the parsed text lives until
    // mapRead returns.
    kReadsText,
    // It reads neither the document's Data text, which may be a stand-in, nor the parsed
    // text's Data bytes once told of them. The offsets of the Data readings count in the
    // parsed text (ParsedText::text), so that a place in the file is found from them. The
    // parsed text lives until the gateway has been told (gatewayRead, then gatewayCellRead
    // when it is called): the reader may then give it back before the grid is made.
    kPlacesInFile,
    // The same, the parsed text living until mapRead returns, beside the grid.
    kPlacesInFileToTheEnd,
};

// What an observer takes of the cells once they are read.
enum class GridUse {
    // The map's grid, as the editor has it. This is the default.
    kGrid,
    // The cells one byte a cell as well (cellsRead), then the grid.
    kCellsAndGrid,
    // The cells one byte a cell alone: the grid is not made and the map's cells are left empty,
    // its size as the file gives it. For a tool that only compares cells.
    kCellsOnly,
};

// Told by Map::load what it reads, in this order, for tools that check map files. A load that
// fails stops telling at the failure.
class MapFileObserver {
public:
    virtual ~MapFileObserver() = default;
    // One that does not read the Data text lets the reader take the cells straight from the
    // file's bytes, as a load without observer does.
    virtual DataTextUse dataTextUse() const { return DataTextUse::kReadsText; }
    virtual GridUse gridUse() const { return GridUse::kGrid; }
    // The document once parsed, and the text TinyXML parsed. Places in the file count in that
    // text, which lives as dataTextUse says.
    virtual void documentRead(const TiXmlDocument& document, const ParsedText& text) = 0;
    // The Map element, once its size (`width` by `height`) is accepted.
    virtual void mapElementRead(const TiXmlElement& map, uint16_t width, uint16_t height) = 0;
    // Width, Height and ReadOnly.
    virtual void numberRead(const NumberReading& number) = 0;
    // The first Data element (null when there is none), before its text is parsed.
    virtual void dataRead(const TiXmlElement* data) = 0;
    virtual void rowRead(const RowReading& row) = 0;
    virtual void unknownCode(const CellReading& cell) = 0;
    virtual void gatewayRead(const GatewayReading& gateway) = 0;
    // Only for a gateway inside the map, before its cell gets the avatar.
    virtual void gatewayCellRead(const GatewayCellReading& cell) = 0;
    // Only when gridUse is not kGrid: the cells as the Data text gives them, before the grid is
    // made from them. `width` bytes a row, row after row: each cell the value it reads as, a
    // diamond kRandomDiamondBrush (its colour is drawn with the grid), 0 for a cell the text
    // does not give or whose code is not in the table, the gateway's cell as the text gives it.
    // The bytes live only during the call.
    virtual void cellsRead(const uint8_t* /*cells*/, uint16_t /*width*/, uint16_t /*height*/) {}
    virtual void goalRead(const GoalReading& goal) = 0;
    // The map the file gives, just before it replaces the map being loaded.
    virtual void mapRead(const Map& map) = 0;
};
