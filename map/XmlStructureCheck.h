// A quick look at an XML text before TinyXML parses it. TinyXML parses elements
// recursively and looks attributes up linearly, so a hostile file can overflow the stack
// or take minutes; this check bounds both from above, whatever the text holds.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kMaxXmlDepth = 100;        // map files nest four levels deep
constexpr size_t kMaxXmlAttributes = 10000; // attributes on one element

struct XmlStructure {
    // At least the deepest element nesting TinyXML can reach, and at least the most attributes
    // it reads on one element.
    size_t maxDepth = 0;
    size_t maxAttributes = 0;
    // Where a limit was passed: the offset of the element or attribute that passed it (0 when
    // none was).
    size_t limitPassedAt = 0;
};

// Measures `text`, which holds `length` bytes (ending at a NUL byte, if one comes first), as
// TinyXML would read it with bytes kept as they are (its legacy encoding). The walk follows
// TinyXML's parser, with its character tests in the current locale. Where that reading could
// be wrong, it assumes the worst: from a construct TinyXML would stop on, or one whose reading
// passes over something that looks like an element, every '<' that could start an element up
// to the end counts as one more level, and every '=' as one more attribute. Counting stops as
// soon as either limit is passed.
XmlStructure measureXmlStructure(const char* text, size_t length);

// The clean-up TinyXML's LoadFile does before parsing: the text ends at its first NUL byte,
// and CR LF and lone CR become LF. True when a NUL byte ended it.
bool normalizeXmlText(std::string& bytes);
// The same over `size` bytes in place: returns the length of the text, and `cutAtNul` tells
// whether a NUL byte ended it.
size_t normalizeXmlText(char* bytes, size_t size, bool& cutAtNul);

// True when TinyXML can parse `text` within both limits. When it cannot, `measured` (if
// given) receives what was measured, and so where a limit was passed.
bool xmlStructureIsSafe(const char* text, size_t length, XmlStructure* measured = nullptr);
