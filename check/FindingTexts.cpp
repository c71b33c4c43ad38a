/*
 * Builds the pieces of messages; what comes from the file goes through printable, whose cut its
 * callers mark with dots.
 */
#include "FindingTexts.h"
#include "TextHelpers.h"

#include <tinyxml.h>

std::string printable(const char* text, size_t length) {
    std::string out;
    // The limit counts source bytes, before escaping, so the result can be longer than 24
    // characters.
    for (size_t i = 0; i < length && i < kLongestQuote; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != ':')
            out += static_cast<char>(c);
        else
            appendEscapedByte(out, c);
    }
    return out;
}

std::string quoted(const char* text, size_t length) {
    // 30 bytes give the first 24, the closing quote, then the dots; exactly 24 give no dots.
    return "\"" + printable(text, length) + (length > kLongestQuote ? "\"..." : "\"");
}

std::string quoted(const std::string& text) {
    return quoted(text.data(), text.size());
}

std::string tagOf(const TiXmlNode& element) {
    const std::string& name = element.ValueStr();
    return "<" + printable(name.data(), name.size()) + (name.size() > kLongestQuote ? "...>" : ">");
}

std::string cellPrefix(size_t row, size_t column) {
    return "rangée " + std::to_string(row) + ", colonne " + std::to_string(column) + " : ";
}

std::string rowPrefix(size_t row) {
    return "rangée " + std::to_string(row) + " : ";
}
