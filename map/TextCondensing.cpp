#include "TextCondensing.h"

#include <cctype>

namespace {

// TiXmlBase::IsWhiteSpace, asked once per byte value rather than once per byte read.
struct WhiteSpaceTable {
    bool of[256];
    WhiteSpaceTable() {
        for (int c = 0; c < 256; ++c)
            of[c] = std::isspace(c) != 0 || c == '\n' || c == '\r';
    }
};

} // namespace

size_t condenseXmlText(const char* in, size_t length, char* out) {
    // Built on each call: the locale may have changed since the last one.
    const WhiteSpaceTable blank;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* const end = p + length;
    char* const start = out;
    while (p < end && blank.of[*p])
        ++p;
    while (p < end) {
        // Words are short (a cell's code and its comma): copied byte by byte, forwards, which
        // is safe when `out` trails `p`.
        while (p < end && !blank.of[*p])
            *out++ = static_cast<char>(*p++);
        while (p < end && blank.of[*p])
            ++p;
        if (p < end)
            *out++ = ' ';
    }
    return size_t(out - start);
}
