// Small byte-string helpers used to build and take apart the texts of map files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A string of `count` blanks.
std::string spaces(unsigned count);

// Plain signed decimal form: optional minus sign, no leading zeros.
std::string intToString(int32_t value);

// Lets a caller chain texts and integers: "\"" + x + "," + y + "\"".
std::string operator+(const std::string& text, int32_t value);
std::string operator+(int32_t value, const std::string& text);

// White space as the C library's isspace reads it in the C locale: space, tab, line feed,
// vertical tab, form feed and carriage return. What atoi skips before a number, and what
// TinyXML skips between markup.
inline bool isWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The blanks that trim strips around cells and rows: space, tab, line feed and carriage
// return only. A vertical tab or a form feed stays part of a cell's code.
inline bool isCellBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// `byte` written \xNN, in upper-case hex digits: how texts quoted for a reader show a byte
// that is not printed as it is.
void appendEscapedByte(std::string& out, unsigned char byte);

// "0 case", "1 case", "2 cases": a count and its noun, singular for 0 and 1 as in French.
std::string countOf(size_t count, const char* singular, const char* plural);

// Removes leading and trailing cell blanks (isCellBlank).
std::string trim(std::string text);

// Pieces between occurrences of `delimiter` (which must not be empty); always one
// piece more than there are occurrences, empty pieces included.
std::vector<std::string> split(const std::string& delimiter, std::string text);

// Every occurrence of `from` (not empty), found left to right without overlap, replaced by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

// Reads a number the way C's atoi does (leading white space, optional sign, digits up to
// the first other byte, 0 when there are none), but wraps instead of overflowing.
int32_t atoiWrapping(const char* text);

// Reads a number as atoiWrapping does, but never cuts it: a value beyond int64_t's range
// reads as that range's nearest end, so any range check on the result is sound.
int64_t atoiSaturating(const char* text);

// The part of `text` that atoi reads as a number, as it is written there: the sign and the
// digits after the leading white space; empty when there is no digit.
std::string numberAsWritten(const char* text);

// True when atoi reads all of `text`: white space, an optional sign, at least one digit and
// nothing after them.
bool isWholeNumber(const char* text);
