// TinyXML's reading of a text with its white space condensed (its default), done over bytes
// that need nothing else: no reference, no markup.
#pragma once

#include <cstddef>

// Writes to `out` what TinyXML 2.6.2 makes of the `length` bytes at `in` as the value of a
// text node, when they hold no '&', no '<' and no NUL: leading and trailing white space
// dropped, every run of white space inside made one blank. White space is TinyXML's
// (isspace in the current locale, line feed, carriage return). `out` may be `in`, or any
// place before it: the value is never longer than the bytes. Returns the value's length.
size_t condenseXmlText(const char* in, size_t length, char* out);
