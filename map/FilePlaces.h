// Places in the text of a map file, counted as editors and compilers count them: lines end at
// line feeds (the reader has already made CR LF and a lone CR one line feed), and columns
// count bytes from 1, so that a tab is one column, as GCC and Vim's "%c" count them.
#pragma once

#include <cstddef>

struct FilePlace {
    long line = 1;
    long column = 1;
};

// Turns offsets in a text into places and back. A cursor moves forwards from the last line
// asked for, so places asked in the text's order cost one pass over it.
class FilePlaces {
public:
    FilePlaces(const char* text, size_t length) : text_(text), length_(length) {}

    // The place of the byte at `offset` (up to the length: just after the last byte).
    FilePlace placeOf(size_t offset);
    // The offset of a place, kept inside its line; a line after the last one is the end.
    size_t offsetOf(FilePlace place);
    // Just after the last byte.
    FilePlace end() { return placeOf(length_); }

private:
    // Where the line after the cursor's starts, or the length when the cursor's is the last.
    size_t nextLineStart();
    void moveToNextLine();
    void moveToStart();

    const char* text_;
    size_t length_;
    size_t lineStart_ = 0;
    long line_ = 1;
    // The next line's start, found once for the cursor's line: many places are asked on one
    // line of a few thousand cells.
    size_t nextLineStart_ = kNotFound;
    static constexpr size_t kNotFound = ~size_t(0);
};
