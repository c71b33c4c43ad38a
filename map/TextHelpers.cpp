/*
 * Builds, trims, splits and rewrites byte strings, and reads decimal numbers out of C strings. The
 * number readers share one scan, which only marks where the sign and digits lie in the caller's
 * text; each then derives its own answer from those marks, be it a value, a substring or a yes or
 * no. They answer a null text before the scan, which dereferences its argument. No call leaves
 * state for the next.
 */
#include "TextHelpers.h"

#include <cstdint>
#include <cstring>

std::string spaces(unsigned count) {
    return std::string(count, ' ');
}

std::string intToString(int32_t value) {
    // Work on the magnitude as unsigned so that INT32_MIN needs no special case.
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char digits[12];
    int length = 0;
    // Runs at least once, so 0 gives "0". Digits come out lowest first: 305 is stored as 5, 0, 3
    // and read back in reverse below.
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::string result;
    result.reserve(length + 1);
    if (value < 0)
        result += '-';
    while (length > 0)
        result += digits[--length];
    return result;
}

std::string operator+(const std::string& text, int32_t value) {
    return text + intToString(value);
}

std::string operator+(int32_t value, const std::string& text) {
    return intToString(value) + text;
}

std::string trim(std::string text) {
    size_t first = 0;
    while (first < text.size() && isCellBlank(text[first]))
        ++first;
    if (first == text.size())
        return std::string();
    size_t last = text.size() - 1;
    // Needs no bound: the byte at `first` is not blank and stops it.
    while (isCellBlank(text[last]))
        --last;
    return text.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& delimiter, std::string text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t found = text.find(delimiter, start);
        if (found == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        // An empty delimiter would match at `start` again without advancing, and the loop would
        // never end.
        start = found + delimiter.size();
    }
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // Same result as joining split(from, text) with `to`, without building the pieces.
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (;;) {
        size_t found = text.find(from, start);
        if (found == std::string::npos) {
            result.append(text, start, std::string::npos);
            return result;
        }
        result.append(text, start, found - start);
        result += to;
        // The search goes on in the original text, so a `from` inside `to` is not replaced again:
        // "aaa" with "aa" to "b" gives "ba".
        start = found + from.size();
    }
}

namespace {
// How atoi reads `text`: its number starts after the white space, with an optional sign, and
// its digits run up to the first other byte.
struct AtoiNumber {
    // These pointers point into the text scanned and are valid only while it lives.
    const char* start; // the sign or the first digit
    bool negative;
    const char* digits; // the first digit, if any
    const char* end;    // just after the last digit
};

AtoiNumber atoiNumber(const char* text) {
    AtoiNumber number{};
    number.start = text;
    while (isWhiteSpace(*number.start))
        ++number.start;
    const char* p = number.start;
    number.negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    number.digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    // Without digits `end` equals `digits`: for " -x" both point at the 'x'.
    number.end = p;
    return number;
}
} // namespace

int32_t atoiWrapping(const char* text) {
    if (text == nullptr)
        return 0;
    const AtoiNumber number = atoiNumber(text);
    // Unsigned, so overflow is defined and wraps modulo 2^32: "4294967297" reads as 1.
    uint32_t value = 0;
    for (const char* p = number.digits; p != number.end; ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    if (number.negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

int64_t atoiSaturating(const char* text) {
    if (text == nullptr)
        return 0;
    const AtoiNumber number = atoiNumber(text);
    // Accumulated as a negative number, whose range is one larger.
    int64_t value = 0;
    for (const char* p = number.digits; p != number.end; ++p) {
        const int digit = *p - '0';
        // Tests before multiplying, as signed overflow is undefined. Division truncates towards
        // zero, so the limit is exact: at -922337203685477580 a digit 8 still fits and gives
        // INT64_MIN, while a 9 saturates.
        if (value < (INT64_MIN + digit) / 10) {
            value = INT64_MIN;
            break;
        }
        value = value * 10 - digit;
    }
    if (number.negative)
        return value;
    // INT64_MIN has no positive counterpart, so negating it would overflow.
    return value == INT64_MIN ? INT64_MAX : -value;
}

std::string numberAsWritten(const char* text) {
    if (text == nullptr)
        return std::string();
    const AtoiNumber number = atoiNumber(text);
    return number.end == number.digits ? std::string() : std::string(number.start, number.end);
}

bool isWholeNumber(const char* text) {
    if (text == nullptr)
        return false;
    const AtoiNumber number = atoiNumber(text);
    // Trailing white space counts as something left over: "12 " is refused, " 12" accepted.
    return number.end != number.digits && *number.end == '\0';
}

void appendEscapedByte(std::string& out, unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

std::string countOf(size_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count <= 1 ? singular : plural);
}
