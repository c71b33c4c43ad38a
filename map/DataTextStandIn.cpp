#include "DataTextStandIn.h"

#include <cctype>
#include <cstring>

namespace {

bool isTinyXmlWhiteSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\n' || c == '\r';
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
    const void* markup = std::memchr(text + body, '<', length - body);
    if (markup == nullptr)
        return false;
    const size_t end = size_t(static_cast<const char*>(markup) - text);
    const size_t bodyLength = end - body;
    if (bodyLength < minimumBody)
        return false;
    if (std::memchr(text + body, '&', bodyLength) != nullptr ||
        std::memchr(text + body, '=', bodyLength) != nullptr)
        return false;

    // TinyXML counts lines at line feeds only (the reader made every carriage return one),
    // and, with a tab size of 1, one column per byte: the line feeds and the last line keep
    // every later place.
    size_t lineFeeds = 0;
    size_t lastLine = body;
    for (const char* p = text + body;
         (p = static_cast<const char*>(std::memchr(p, '\n', text + end - p))) != nullptr; ++p) {
        ++lineFeeds;
        lastLine = size_t(p - text) + 1;
    }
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
