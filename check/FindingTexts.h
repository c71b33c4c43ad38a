// Pieces of the findings' French messages: texts quoted from the file made safe to print, and
// the places in the map that messages name.
#pragma once

#include <cstddef>
#include <string>

class TiXmlNode;

// The bytes of a text from the file that a message shows; the rest is cut ("...").
constexpr size_t kLongestQuote = 24;

// A text from the file, for a message: bytes outside printable ASCII, and '"', '\' and ':',
// are written \xNN, and long texts are cut. So a file cannot send control sequences to a
// terminal, end the quote, or hold the "file:line:column: error:" that a problem matcher
// (whose file name part is greedy) would take for another finding: the only ':' in a message
// are the message's own.
std::string printable(const char* text, size_t length);
// The same between double quotes, followed by "..." when cut.
std::string quoted(const char* text, size_t length);
std::string quoted(const std::string& text);
// "<Name>", the element's name as a message shows it.
std::string tagOf(const TiXmlNode& element);
// "rangée R, colonne C : " and "rangée R : ", counted from 1.
std::string cellPrefix(size_t row, size_t column);
std::string rowPrefix(size_t row);
