#include "DataTextStandIn.h"

#include <cctype>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isTinyXmlWhiteSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\n' || c == '\r';
}

// What the Data text holds up to its end, found in one pass over its bytes, the largest part
// of the file.
struct BodyScan {
    const char* stop = nullptr; // the first '<', '&' or '=', if any
    size_t lineFeeds = 0;       // before it
    const char* lastLineFeed = nullptr;
};

BodyScan scanBody(const char* p, const char* end) {
    BodyScan scan;
#ifdef __SSE2__
    const __m128i less = _mm_set1_epi8('<');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i equals = _mm_set1_epi8('=');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned stops = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(bytes, less),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, ampersand), _mm_cmpeq_epi8(bytes, equals)))));
        unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)));
        if (stops != 0)
            feeds &= (1u << __builtin_ctz(stops)) - 1;
        if (feeds != 0) {
            scan.lineFeeds += size_t(__builtin_popcount(feeds));
            scan.lastLineFeed = p + 31 - __builtin_clz(feeds);
        }
        if (stops != 0) {
            scan.stop = p + __builtin_ctz(stops);
            return scan;
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p == '<' || *p == '&' || *p == '=') {
            scan.stop = p;
            return scan;
        }
        if (*p == '\n') {
            ++scan.lineFeeds;
            scan.lastLineFeed = p;
        }
    }
    return scan;
}

} // namespace

bool standInForDataText(const char* text, size_t length, size_t minimumBody,
                        DataTextStandIn& standIn) {
    static const char kStartTag[] = "<Data>";
    const void* tag = memmem(text, length, kStartTag, sizeof kStartTag - 1);
    if (tag == nullptr)
        return false;
    size_t body = size_t(static_cast<const char*>(tag) - text) + sizeof kStartTag - 1;
    while (body < length && isTinyXmlWhiteSpace(text[body]))
        ++body;
    if (body == length || text[body] == '<')
        return false;
    const BodyScan scan = scanBody(text + body, text + length);
    if (scan.stop == nullptr || *scan.stop != '<')
        return false;
    const size_t end = size_t(scan.stop - text);
    const size_t bodyLength = end - body;
    if (bodyLength < minimumBody)
        return false;

    // TinyXML counts lines at line feeds only (the reader made every carriage return one),
    // and, with a tab size of 1, one column per byte: the line feeds and the last line keep
    // every later place.
    const size_t lineFeeds = scan.lineFeeds;
    const size_t lastLine = scan.lineFeeds == 0 ? body : size_t(scan.lastLineFeed - text) + 1;
    standIn.bodyStart = body;
    standIn.bodyEnd = end;
    standIn.shortened.clear();
    standIn.shortened.reserve(length - bodyLength + 1 + lineFeeds + (end - lastLine));
    standIn.shortened.append(text, body);
    if (lineFeeds == 0) {
        standIn.shortened.append(text + body, bodyLength);
    } else {
        // Its first byte, which is no white space: TinyXML keeps a text node for it.
        standIn.shortened.push_back(text[body]);
        standIn.shortened.append(lineFeeds, '\n');
        standIn.shortened.append(text + lastLine, end - lastLine);
    }
    standIn.standInEnd = standIn.shortened.size();
    standIn.shortened.append(text + end, length - end);
    return true;
}

size_t offsetInFile(const DataTextStandIn& standIn, size_t shortenedOffset) {
    if (shortenedOffset < standIn.standInEnd)
        return shortenedOffset;
    return shortenedOffset - standIn.standInEnd + standIn.bodyEnd;
}
