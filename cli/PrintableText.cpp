#include "PrintableText.h"

#include "TextHelpers.h"

namespace {

// Length of the valid UTF-8 sequence starting at text[i] (2 to 4 bytes), 0 when the byte there
// does not start one. Overlong forms, surrogates and values over U+10FFFF are not valid.
size_t utf8SequenceLength(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto continuation = [&](size_t k) { return k < text.size() && (byte(k) & 0xC0) == 0x80; };
    const unsigned char lead = byte(i);
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(i + 1) || !continuation(i + 2))
            return 0;
        const unsigned char second = byte(i + 1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3))
            return 0;
        const unsigned char second = byte(i + 1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

void appendPrintable(std::string& out, const std::string& text, bool escapeBackslash) {
    // Bytes kept as they are go out in runs: a report may print a million messages.
    size_t kept = 0; // start of the run not yet appended
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        // Printable ASCII first, in a tight loop: most texts are nothing else.
        while (i < size && static_cast<unsigned char>(text[i] - 0x20) < 0x5F && text[i] != '\\')
            ++i;
        if (i == size)
            break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t escaped = 0; // bytes to write \xNN from i on
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F || (c == '\\' && escapeBackslash))
                escaped = 1;
            else
                ++i;
        } else {
            const size_t length = utf8SequenceLength(text, i);
            // U+0080 to U+009F are the C1 controls: some terminals obey them.
            const bool c1Control =
                length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
            if (length == 0 || c1Control)
                escaped = length == 0 ? 1 : length;
            else
                i += length;
        }
        if (escaped == 0)
            continue;
        out.append(text, kept, i - kept);
        for (size_t k = 0; k < escaped; ++k)
            appendEscapedByte(out, static_cast<unsigned char>(text[i + k]));
        i += escaped;
        kept = i;
    }
    out.append(text, kept, text.size() - kept);
}

} // namespace

std::string printableName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    appendPrintable(out, name, true);
    return out;
}

std::string printableMessage(const std::string& message) {
    std::string out;
    appendPrintableMessage(out, message);
    return out;
}

void appendPrintableMessage(std::string& out, const std::string& message) {
    appendPrintable(out, message, false);
}

std::string uriReference(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = !path.empty() && path[0] == '/' ? "file://" : "";
    for (const char byte : path) {
        const unsigned char c = static_cast<unsigned char>(byte);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~' || c == '/';
        if (unreserved) {
            out += byte;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
