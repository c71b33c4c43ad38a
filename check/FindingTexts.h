// Pieces of the findings' French messages: texts quoted from the file made safe to print, and
// the places in the map that messages name.
#pragma once

#include <cstddef>
#include <string>

class TiXmlNode;

// The bytes of a text from the file that a message shows; the rest is cut ("...").
constexpr size_t kLongestQuote = 24;

// A text from the file, for a message: bytes outside printable ASCII (and '"' and '\') are
// written \xNN, so that a file cannot send control sequences to a terminal, and long texts
// are cut.
std::string printable(const char* text, size_t length);
// The same between double quotes, followed by "..." when cut.
std::string quoted(const char* text, size_t length);
std::string quoted(const std::string& text);
// "<Name>", the element's name as a message shows it.
std::string tagOf(const TiXmlNode& element);
// "rangée R, colonne C : " and "rangée R : ", counted from 1.
std::string cellPrefix(size_t row, size_t column);
std::string rowPrefix(size_t row);
