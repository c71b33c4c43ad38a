// The Data text of a map file is nearly all of its bytes, and TinyXML builds it byte by byte.
// The shortcut: TinyXML parses a copy of the file in which a short stand-in takes the Data
// text's place, and the reader takes the text from the file's own bytes. The stand-in keeps
// the line breaks and the last line of the text, so that TinyXML places everything after it
// where it stands in the file.
#pragma once

#include <cstddef>
#include <string>

struct DataTextStandIn {
    // In the file's text: the Data text from its first byte that is not white space up to
    // the '<' that ends it. TinyXML's value of the text node is these bytes condensed.
    size_t bodyStart = 0;
    size_t bodyEnd = 0;
    // The text TinyXML parses instead: the same up to `bodyStart`, then the stand-in, then
    // the same from `bodyEnd` on.
    std::string shortened;
    size_t standInEnd = 0; // in `shortened`: the '<' after the stand-in
};

// Finds the first "<Data>" in `text` (`length` bytes, NUL-terminated, after the reader's
// clean-up) and builds the shortened text. False, for the whole parse instead, when what
// follows it is not a text that TinyXML would read alike whatever its bytes: white space
// only, no '<' after it, or a '&' (a reference) or '=' (which the structure check counts) in
// it. Whether TinyXML really reads that text as the Data element's is for the caller to see
// in the parsed copy.
// `minimumBody`: a shorter Data text is left to TinyXML, for which it costs less than the
// shortcut's own steps.
bool standInForDataText(const char* text, size_t length, size_t minimumBody,
                        DataTextStandIn& standIn);

// Where an offset in the shortened text stands in the file's text, for offsets outside the
// stand-in.
size_t offsetInFile(const DataTextStandIn& standIn, size_t shortenedOffset);
