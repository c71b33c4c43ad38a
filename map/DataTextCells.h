// The cells of a large Data text read straight from the file's bytes, as the cell parse
// reads the text TinyXML makes of them: one pass over the bytes, with no condensed copy.
// They are read into one byte per cell first, so that the file's bytes can be given back
// before the grid, four times larger, is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Map;
class MapFileObserver;
struct GatewayCellReading;

// Reads the cells that the text from `body` (its first byte that is no white space) to `end`
// (the '<' that ends it) gives, row after row, into `cells`: `width` bytes a row, `height`
// rows, all 0 before. Each gets its value; "Diam" gets kRandomDiamondBrush, whose colour is
// drawn by storeDataTextCells; a cell without a known code stays 0. Bytes up to `readable`
// may be read.
void readDataTextCells(const char* body, const char* end, const char* readable, size_t width,
                       size_t height, uint8_t* cells);

// The same, telling `observer` of each row and each unknown code, and filling `gatewayCell`
// (when given), as the cell parse of the text TinyXML makes of the bytes tells and fills them,
// for an observer that places them in the file (DataTextUse): offsets count from `text`, the
// start of the parsed text, and a code is given as it reads in TinyXML's text. The gateway's
// code is kept in `gatewayCode`, which must live until the observer is told of it.
void readObservedDataTextCells(const char* text, const char* body, const char* end,
                               const char* readable, size_t width, size_t height, uint8_t* cells,
                               MapFileObserver& observer, GatewayCellReading* gatewayCell,
                               std::string& gatewayCode);

// Makes the grid of `map` (its size already set) from cells so read, drawing the random
// diamonds in the order of the text.
void storeDataTextCells(uint8_t* cells, Map& map);
