// Where parsed XML stands in the text TinyXML parsed. Elements and attributes carry their own
// place; the characters of a text do not, because TinyXML hands a text back with its
// references decoded and its white space condensed. A checker that points at a cell finds the
// cell's bytes by reading the text again as TinyXML read it.
#pragma once

#include "FilePlaces.h"

#include <cstddef>
#include <string>
#include <vector>

class TiXmlBase;
class TiXmlElement;
class TiXmlText;

// The place TinyXML noted for a node or an attribute, or 1:1 when it noted none. Columns are
// bytes only when the document was parsed with a tab size of 1.
FilePlace placeOfNode(const TiXmlBase& node);
// The place of `element`'s attribute `name`, or the element's own when it has none.
FilePlace placeOfAttribute(const TiXmlElement& element, const char* name);

// Reads the text node `node` again from `start`, its offset in `source` (the NUL-terminated
// text, `length` bytes, that TinyXML 2.6.2 parsed with bytes kept as they are), and replaces
// each of `positions` (indexes into the node's value, in increasing order; the value's length
// stands for its end) by the offset in `source` of the byte it comes from. False, with
// `positions` unchanged, when that reading falls out of step with the node's value.
bool sourceOffsetsOfText(const char* source, size_t length, size_t start, const TiXmlText& node,
                         std::vector<size_t>& positions);

// The same reading for positions asked one at a time, in increasing order, so that a text of
// millions of cells is read once however many positions are asked. Only for a text that
// sourceOffsetsOfText reads in step: it is not checked to its end first.
class TextSourceOffsets {
public:
    TextSourceOffsets(const char* source, size_t length, size_t start, const TiXmlText& node);

    // The offset in the source of the byte that the value's character at `position` comes
    // from (the value's length: where it ends). False once the reading falls out of step, or
    // for a position before the last one asked.
    bool offsetOf(size_t position, size_t& offset);

private:
    // The next character of the value and the offset it comes from; false at the end (then
    // `end_` is set) or when the reading fails (`failed_`).
    bool next(char& value, size_t& offset);

    const char* source_;
    size_t length_;
    const std::string& value_;
    bool cdata_, condense_;
    size_t at_; // the next byte to read
    bool pendingBlank_ = false;
    size_t blankStart_ = 0;
    size_t produced_ = 0;   // characters of the value read
    size_t lastOffset_ = 0; // where the last one came from
    bool ended_ = false, failed_ = false;
    size_t end_ = 0;
};
