#include "XmlStructureCheck.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cstring>
#include <tinyxml.h>

// The walker below copies TinyXML 2.6.2's parser step by step (TiXmlBase::SkipWhiteSpace,
// ReadName, GetEntity, the element, attribute, comment, CDATA, declaration and unknown node
// parsers). On another version, compare those functions with the walker and run the fuzzer,
// which checks the walker against the tree TinyXML builds, before changing these numbers.
static_assert(TIXML_MAJOR_VERSION == 2 && TIXML_MINOR_VERSION == 6 && TIXML_PATCH_VERSION == 2,
              "the XML structure check mirrors TinyXML 2.6.2's parser: re-check it");

namespace {

bool isAlpha(unsigned char c) {
    return c >= 127 || static_cast<unsigned>((c | 0x20) - 'a') < 26u;
}
bool isAlphaNum(unsigned char c) {
    return isAlpha(c) || (c >= '0' && c <= '9');
}
bool isNameChar(unsigned char c) {
    return isAlphaNum(c) || c == '_' || c == '-' || c == '.' || c == ':';
}
bool isHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || static_cast<unsigned>((c | 0x20) - 'a') < 6u;
}

// Walks the text the way TinyXML's parser does, recording depth and attribute counts.
// Each method returns false where TinyXML would report an error (and stop parsing).
class Walker {
public:
    Walker(const char* text, size_t length)
        : start(reinterpret_cast<const unsigned char*>(text)), p(start), end(p + length) {}

    XmlStructure result;

    void document() {
        skipWhiteSpace();
        while (!atEnd() && *p == '<') {
            if (!node())
                return;
            skipWhiteSpace();
        }
    }

private:
    const unsigned char* const start;
    const unsigned char* p;
    const unsigned char* const end;
    size_t depth = 0;

    bool atEnd() const { return p >= end; }
    // True once a limit is passed, noting where: at `at`, the element or attribute that
    // passed it.
    bool exceeded(const unsigned char* at) {
        if (result.maxDepth <= kMaxXmlDepth && result.maxAttributes <= kMaxXmlAttributes)
            return false;
        result.limitPassedAt = static_cast<size_t>(at - start);
        return true;
    }
    bool startsWith(const char* word) const {
        size_t n = std::strlen(word);
        return static_cast<size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
    }
    bool startsWithIgnoringCase(const char* word) const {
        size_t n = std::strlen(word);
        if (static_cast<size_t>(end - p) < n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            if ((p[i] | 0x20) != (static_cast<unsigned char>(word[i]) | 0x20))
                return false;
        }
        return true;
    }
    void skipWhiteSpace() {
        while (!atEnd() && isWhiteSpace(*p))
            ++p;
    }
    void skipPast(const char* terminator) {
        size_t n = std::strlen(terminator);
        while (!atEnd() && !startsWith(terminator))
            ++p;
        if (!atEnd())
            p += n;
    }

    // A character reference is consumed up to the first ';' after it when everything
    // between that ';' and the nearest 'x' (or '#') is a digit: that span may hide markup.
    bool entity() {
        const unsigned char* q = p + 1;
        if (q < end && *q == '#' && q + 1 < end) {
            bool hex = q[1] == 'x';
            const unsigned char* digits = hex ? q + 2 : q + 1;
            if (digits >= end)
                return false;
            const void* found = std::memchr(digits, ';', end - digits);
            if (found == nullptr)
                return false;
            const unsigned char* semicolon = static_cast<const unsigned char*>(found);
            for (const unsigned char* d = semicolon - 1; *d != (hex ? 'x' : '#'); --d) {
                if (!(hex ? isHexDigit(*d) : (*d >= '0' && *d <= '9')))
                    return false;
            }
            p = semicolon + 1;
            return true;
        }
        static const char* const named[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        for (const char* name : named) {
            if (startsWith(name)) {
                p += std::strlen(name);
                return true;
            }
        }
        ++p;
        return true;
    }

    // Text up to and past `terminator`; fails when it is missing or ends the document.
    bool text(const char* terminator) {
        while (!atEnd() && !startsWith(terminator)) {
            if (*p == '&') {
                if (!entity())
                    return false;
            } else {
                ++p;
            }
        }
        if (atEnd())
            return false;
        p += std::strlen(terminator);
        return !atEnd();
    }

    bool name() {
        if (atEnd() || !(isAlpha(*p) || *p == '_'))
            return false;
        while (!atEnd() && isNameChar(*p))
            ++p;
        return true;
    }

    bool attribute() {
        skipWhiteSpace();
        if (!name())
            return false;
        skipWhiteSpace();
        if (atEnd() || *p != '=')
            return false;
        ++p;
        skipWhiteSpace();
        if (atEnd())
            return false;
        if (*p == '\'' || *p == '"') {
            const char quote[2] = {static_cast<char>(*p++), 0};
            return text(quote);
        }
        while (!atEnd() && !isWhiteSpace(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"')
                return false;
            ++p;
        }
        return true;
    }

    bool declaration() {
        p += 5;
        while (!atEnd()) {
            if (*p == '>') {
                ++p;
                return true;
            }
            skipWhiteSpace();
            if (startsWithIgnoringCase("version") || startsWithIgnoringCase("encoding") ||
                startsWithIgnoringCase("standalone")) {
                if (!attribute())
                    return false;
            } else {
                while (!atEnd() && *p != '>' && !isWhiteSpace(*p))
                    ++p;
            }
        }
        return false;
    }

    bool cdata() {
        p += 9;
        while (!atEnd() && !startsWith("]]>"))
            ++p;
        if (atEnd())
            return false;
        p += 3;
        return !atEnd();
    }

    bool node() {
        if (startsWithIgnoringCase("<?xml"))
            return declaration();
        if (startsWith("<!--")) {
            p += 4;
            skipPast("-->"); // comments are read byte by byte, references included
            return true;
        }
        if (startsWith("<![CDATA["))
            return cdata();
        if (!startsWith("<!") && p + 1 < end && (isAlpha(p[1]) || p[1] == '_'))
            return element();
        skipPast(">"); // anything else is kept as an unknown node up to the next '>'
        return true;
    }

    bool element() {
        ++depth;
        result.maxDepth = std::max(result.maxDepth, depth);
        if (exceeded(p))
            return false;
        ++p;
        const unsigned char* nameStart = p;
        name();
        if (atEnd())
            return false;
        const size_t nameLength = p - nameStart;
        size_t attributes = 0;
        for (;;) {
            skipWhiteSpace();
            if (atEnd())
                return false;
            if (*p == '/') {
                ++p;
                if (atEnd() || *p != '>')
                    return false;
                ++p;
                --depth;
                return true;
            }
            if (*p == '>') {
                ++p;
                if (!content())
                    return false;
                // The end tag: "</", the name, optional white space, ">".
                if (static_cast<size_t>(end - p) < nameLength + 2 || p[0] != '<' || p[1] != '/' ||
                    std::memcmp(p + 2, nameStart, nameLength) != 0)
                    return false;
                p += nameLength + 2;
                skipWhiteSpace();
                if (atEnd() || *p != '>')
                    return false;
                ++p;
                --depth;
                return true;
            }
            const unsigned char* attributeStart = p;
            if (!attribute())
                return false;
            result.maxAttributes = std::max(result.maxAttributes, ++attributes);
            if (exceeded(attributeStart))
                return false;
        }
    }

    // Children and text of an element, up to its end tag.
    bool content() {
        skipWhiteSpace();
        while (!atEnd()) {
            if (*p != '<') {
                if (!text("<"))
                    return false;
                --p; // the '<' belongs to what follows
            } else if (startsWith("</")) {
                return true;
            } else if (!node()) {
                return false;
            }
            skipWhiteSpace();
        }
        return false;
    }
};

} // namespace

XmlStructure measureXmlStructure(const char* text, size_t length) {
    Walker walker(text, length);
    walker.document();
    return walker.result;
}

bool xmlStructureIsSafe(const char* text, size_t length, XmlStructure* measured) {
    // Cheap bound first: every element starts with '<' and a name byte, every attribute has
    // an '='. Map files have a handful of each, so the walk is rarely needed.
    size_t openings = 0, equals = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '=')
            ++equals;
        else if (c == '<' && i + 1 < length &&
                 (isAlpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_'))
            ++openings;
    }
    if (openings <= kMaxXmlDepth && equals <= kMaxXmlAttributes)
        return true;
    XmlStructure structure = measureXmlStructure(text, length);
    if (measured != nullptr)
        *measured = structure;
    return structure.maxDepth <= kMaxXmlDepth && structure.maxAttributes <= kMaxXmlAttributes;
}

bool normalizeXmlText(std::string& bytes) {
    size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
        bytes.resize(nul);
    const bool cut = nul != std::string::npos;
    if (bytes.find('\r') == std::string::npos)
        return cut;
    size_t out = 0;
    for (size_t in = 0; in < bytes.size(); ++in) {
        if (bytes[in] == '\r') {
            bytes[out++] = '\n';
            if (in + 1 < bytes.size() && bytes[in + 1] == '\n')
                ++in;
        } else {
            bytes[out++] = bytes[in];
        }
    }
    bytes.resize(out);
    return cut;
}
