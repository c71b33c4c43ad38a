#include "XmlStructureCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <tinyxml.h>

// The walker below copies TinyXML 2.6.2's parser step by step (TiXmlNode::Identify,
// TiXmlBase::SkipWhiteSpace, StringEqual, ReadName, ReadText, GetEntity, the element,
// attribute, comment, CDATA, declaration and unknown node parsers), as Debian ships it. On
// another version, compare those functions with the walker and run the fuzzer, which checks
// the walker against the tree TinyXML builds, before changing these numbers.
static_assert(TIXML_MAJOR_VERSION == 2 && TIXML_MINOR_VERSION == 6 && TIXML_PATCH_VERSION == 2,
              "the XML structure check mirrors TinyXML 2.6.2's parser: re-check it");

namespace {

// TinyXML's character tests (TiXmlBase::IsWhiteSpace, IsAlpha, IsAlphaNum, ToLower), asked
// of the C library as TinyXML asks them, so that both read a byte alike in any locale.
bool isXmlWhiteSpace(unsigned char c) {
    return std::isspace(c) != 0 || c == '\n' || c == '\r';
}
bool isNameStart(unsigned char c) {
    return c >= 127 || std::isalpha(c) != 0 || c == '_';
}
bool isNameChar(unsigned char c) {
    return c >= 127 || std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.' || c == ':';
}
// TinyXML lowers a plain char, negative above 127, as its case-insensitive matches do.
int lowered(unsigned char c) {
    return std::tolower(static_cast<char>(c));
}
bool isHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A '<' that TinyXML could take for the start of an element: an element is always one.
bool opensElement(const unsigned char* at, const unsigned char* end) {
    return at[0] == '<' && at + 1 < end && isNameStart(at[1]);
}

// Walks the text the way TinyXML's parser does, recording depth and attribute counts. The
// walk stops at the first limit passed, or at the first place where it cannot be sure of
// TinyXML's reading (see measureXmlStructure): that place is then kept as `doubtFrom`, and
// what follows it is counted as if it were all nested.
class Walker {
public:
    Walker(const char* text, size_t length)
        : start(reinterpret_cast<const unsigned char*>(text)), end(start + strnlen(text, length)),
          p(start) {}

    XmlStructure measure() {
        document();
        if (doubtFrom != nullptr && !limitPassed)
            countTheRestAsNested();
        return result;
    }

private:
    const unsigned char* const start;
    const unsigned char* const end;
    const unsigned char* p;
    size_t depth = 0;
    XmlStructure result;
    bool limitPassed = false;
    const unsigned char* doubtFrom = nullptr;
    size_t doubtDepth = 0;

    bool atEnd() const { return p >= end; }

    // True once a limit is passed, noting where: at `at`, the element or attribute that
    // passed it.
    bool exceeded(const unsigned char* at) {
        if (result.maxDepth <= kMaxXmlDepth && result.maxAttributes <= kMaxXmlAttributes)
            return false;
        result.limitPassedAt = static_cast<size_t>(at - start);
        limitPassed = true;
        return true;
    }

    // The walk cannot vouch for TinyXML's reading from `from` on, where `depthThere` elements
    // are open. The innermost construct says so first; the outer ones, failing in turn, add
    // nothing. Returns false, to stop the walk.
    bool doubt(const unsigned char* from, size_t depthThere) {
        if (doubtFrom == nullptr) {
            doubtFrom = from;
            doubtDepth = depthThere;
        }
        return false;
    }

    // Whatever TinyXML does from `doubtFrom` on, each element it opens there starts at a '<'
    // that could open one, and each attribute it reads there takes an '='.
    void countTheRestAsNested() {
        size_t depthBound = doubtDepth;
        size_t equals = 0;
        for (const unsigned char* q = doubtFrom; q < end; ++q) {
            if (opensElement(q, end)) {
                result.maxDepth = std::max(result.maxDepth, ++depthBound);
                if (exceeded(q))
                    return;
            } else if (*q == '=') {
                result.maxAttributes = std::max(result.maxAttributes, ++equals);
                if (exceeded(attributeNameBefore(q)))
                    return;
            }
        }
    }

    // The name before an '=' (white space between them allowed), or the '=' itself.
    const unsigned char* attributeNameBefore(const unsigned char* equalsSign) const {
        const unsigned char* q = equalsSign;
        while (q > doubtFrom && isXmlWhiteSpace(q[-1]))
            --q;
        const unsigned char* name = q;
        while (name > doubtFrom && isNameChar(name[-1]))
            --name;
        return name < q ? name : equalsSign;
    }

    // A region TinyXML reads as a whole (a declaration, an unknown node, a start tag, a text)
    // that holds what looks like an element: were the walk to read it otherwise than TinyXML,
    // those elements would go uncounted.
    bool hidesAnElement(const unsigned char* from, const unsigned char* to) const {
        for (const unsigned char* q = from; q < to; ++q)
            if (opensElement(q, end))
                return true;
        return false;
    }

    bool startsWith(const char* word) const {
        size_t n = std::strlen(word);
        return static_cast<size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
    }
    // TiXmlBase::StringEqual with its case ignored.
    bool startsWithIgnoringCase(const char* word) const {
        size_t n = std::strlen(word);
        if (static_cast<size_t>(end - p) < n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            if (lowered(p[i]) != lowered(static_cast<unsigned char>(word[i])))
                return false;
        }
        return true;
    }
    void skipWhiteSpace() {
        while (!atEnd() && isXmlWhiteSpace(*p))
            ++p;
    }
    void skipPast(const char* terminator) {
        size_t n = std::strlen(terminator);
        while (!atEnd() && !startsWith(terminator))
            ++p;
        if (!atEnd())
            p += n;
    }

    void document() {
        skipWhiteSpace();
        while (!atEnd()) {
            // TinyXML ends the document, without an error, where no node starts.
            if (*p != '<') {
                doubt(p, 0);
                return;
            }
            if (!node())
                return;
            skipWhiteSpace();
        }
    }

    // TiXmlNode::Identify, then the node's parser. False where the walk stops.
    bool node() {
        const unsigned char* const at = p;
        if (startsWithIgnoringCase("<?xml"))
            return declaration();
        if (startsWith("<!--")) {
            // Read byte by byte up to an exact "-->", references included: what it hides
            // TinyXML hides too.
            p += 4;
            skipPast("-->");
            return true;
        }
        if (startsWith("<![CDATA["))
            return cdata();
        if (!startsWith("<!") && opensElement(p, end))
            return element();
        // Anything else is kept as an unknown node up to the next '>'.
        skipPast(">");
        return hidesAnElement(at + 1, p) ? doubt(at, depth) : true;
    }

    // A character reference is consumed up to the first ';' after it when everything
    // between that ';' and the nearest 'x' (or '#') before it is a digit: that span may hide
    // markup. False where TinyXML reports an error.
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

    // TiXmlBase::ReadText: text up to and past `terminator`; false when it is missing or
    // ends the document.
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
        if (atEnd() || !isNameStart(*p))
            return false;
        while (!atEnd() && isNameChar(*p))
            ++p;
        return true;
    }

    // TiXmlAttribute::Parse.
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
        while (!atEnd() && !isXmlWhiteSpace(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"')
                return false;
            ++p;
        }
        return true;
    }

    // TiXmlDeclaration::Parse, with Debian's fix for a NUL byte after white space.
    bool declaration() {
        const unsigned char* const at = p;
        p += 5;
        while (!atEnd()) {
            if (*p == '>') {
                ++p;
                return hidesAnElement(at + 1, p) ? doubt(at, depth) : true;
            }
            skipWhiteSpace();
            if (atEnd())
                break;
            if (startsWithIgnoringCase("version") || startsWithIgnoringCase("encoding") ||
                startsWithIgnoringCase("standalone")) {
                if (!attribute())
                    break;
            } else {
                while (!atEnd() && *p != '>' && !isXmlWhiteSpace(*p))
                    ++p;
            }
        }
        // TinyXML stops: at the top level the document just ends there, inside an element
        // with an error.
        return doubt(at, depth);
    }

    bool cdata() {
        const unsigned char* const at = p;
        p += 9;
        while (!atEnd() && !startsWith("]]>"))
            ++p;
        if (atEnd())
            return doubt(at, depth);
        p += 3;
        return atEnd() ? doubt(at, depth) : true;
    }

    // TiXmlElement::Parse, with ReadValue for its content.
    bool element() {
        const unsigned char* const at = p;
        const size_t outside = depth;
        ++depth;
        result.maxDepth = std::max(result.maxDepth, depth);
        if (exceeded(at))
            return false;
        ++p;
        skipWhiteSpace();
        const unsigned char* nameStart = p;
        if (!name() || atEnd())
            return doubt(at, outside);
        const size_t nameLength = p - nameStart;
        size_t attributes = 0;
        for (;;) {
            skipWhiteSpace();
            if (atEnd())
                return doubt(at, outside);
            if (*p == '/') {
                ++p;
                if (atEnd() || *p != '>')
                    return doubt(at, outside);
                ++p;
                if (hidesAnElement(at + 1, p))
                    return doubt(at, outside);
                depth = outside;
                return true;
            }
            if (*p == '>') {
                ++p;
                if (hidesAnElement(at + 1, p))
                    return doubt(at, outside);
                if (!content())
                    return false;
                // The end tag: "</", the name, optional white space, ">".
                const unsigned char* const endTag = p;
                if (static_cast<size_t>(end - p) < nameLength + 2 || p[0] != '<' || p[1] != '/' ||
                    std::memcmp(p + 2, nameStart, nameLength) != 0)
                    return doubt(endTag, depth);
                p += nameLength + 2;
                skipWhiteSpace();
                if (atEnd() || *p != '>')
                    return doubt(endTag, depth);
                ++p;
                depth = outside;
                return true;
            }
            const unsigned char* attributeStart = p;
            if (!attribute())
                return doubt(at, outside);
            result.maxAttributes = std::max(result.maxAttributes, ++attributes);
            if (exceeded(attributeStart))
                return false;
        }
    }

    // Children and text of an element, up to its end tag.
    bool content() {
        skipWhiteSpace();
        while (!atEnd()) {
            const unsigned char* const at = p;
            if (*p != '<') {
                if (!text("<"))
                    return doubt(at, depth);
                --p; // the '<' belongs to what follows
                // Only a character reference can pass over a '<'.
                if (hidesAnElement(at, p))
                    return doubt(at, depth);
            } else if (startsWith("</")) {
                return true;
            } else if (!node()) {
                return false;
            }
            skipWhiteSpace();
        }
        return doubt(p, depth); // the text ends inside the element: nothing follows
    }
};

} // namespace

XmlStructure measureXmlStructure(const char* text, size_t length) {
    return Walker(text, length).measure();
}

bool xmlStructureIsSafe(const char* text, size_t length, XmlStructure* measured) {
    // Cheap bound first: every element starts with '<' and a name byte, every attribute has
    // an '='. Map files have a handful of each, so the walk is rarely needed.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t openings = 0, equals = 0;
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] == '=')
            ++equals;
        else if (opensElement(bytes + i, bytes + length))
            ++openings;
    }
    if (openings <= kMaxXmlDepth && equals <= kMaxXmlAttributes)
        return true;
    XmlStructure structure = measureXmlStructure(text, length);
    if (measured != nullptr)
        *measured = structure;
    return structure.maxDepth <= kMaxXmlDepth && structure.maxAttributes <= kMaxXmlAttributes;
}

namespace {

// The first NUL or carriage return in the bytes, or `end`: one pass over a whole file where
// it holds neither.
const char* firstNulOrReturn(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i nul = _mm_setzero_si128();
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, carriageReturn)));
        if (found != 0)
            return p + __builtin_ctz(unsigned(found));
    }
#endif
    while (p < end && *p != '\0' && *p != '\r')
        ++p;
    return p;
}

} // namespace

size_t normalizeXmlText(char* bytes, size_t size, bool& cutAtNul) {
    const char* const first = firstNulOrReturn(bytes, bytes + size);
    const void* nul = first < bytes + size && *first == '\0'
                          ? first
                          : std::memchr(first, '\0', size_t(bytes + size - first));
    cutAtNul = nul != nullptr;
    if (cutAtNul)
        size = size_t(static_cast<const char*>(nul) - bytes);
    if (first >= bytes + size) // no carriage return before the end or the NUL
        return size;
    size_t out = 0;
    for (size_t in = 0; in < size; ++in) {
        if (bytes[in] == '\r') {
            bytes[out++] = '\n';
            if (in + 1 < size && bytes[in + 1] == '\n')
                ++in;
        } else {
            bytes[out++] = bytes[in];
        }
    }
    return out;
}

bool normalizeXmlText(std::string& bytes) {
    bool cut = false;
    bytes.resize(normalizeXmlText(&bytes[0], bytes.size(), cut));
    return cut;
}
