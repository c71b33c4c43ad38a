// Where parsed XML stands in the text TinyXML parsed. Elements and attributes carry their own
// place; the characters of a text do not, because TinyXML hands a text back with its
// references decoded and its white space condensed. A checker that points at a cell finds the
// cell's bytes by reading the text again as TinyXML read it.
#pragma once

#include "FilePlaces.h"

#include <cstddef>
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
