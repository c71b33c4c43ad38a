#include "FilePlaces.h"

#include <algorithm>
#include <cstring>

size_t FilePlaces::nextLineStart() {
    if (nextLineStart_ == kNotFound) {
        const void* feed = std::memchr(text_ + lineStart_, '\n', length_ - lineStart_);
        nextLineStart_ = feed ? static_cast<const char*>(feed) - text_ + 1 : length_;
    }
    return nextLineStart_;
}

void FilePlaces::moveToNextLine() {
    lineStart_ = nextLineStart();
    ++line_;
    nextLineStart_ = kNotFound;
}

void FilePlaces::moveToStart() {
    lineStart_ = 0;
    line_ = 1;
    nextLineStart_ = kNotFound;
}

FilePlace FilePlaces::placeOf(size_t offset) {
    offset = std::min(offset, length_);
    // The end of a text whose last line ends with a line feed is that line feed: editors
    // show no line after it.
    if (offset == length_ && length_ > 0 && text_[length_ - 1] == '\n')
        --offset;
    if (offset < lineStart_)
        moveToStart();
    for (size_t next = nextLineStart(); next <= offset && next < length_; next = nextLineStart())
        moveToNextLine();
    return {line_, static_cast<long>(offset - lineStart_) + 1};
}

size_t FilePlaces::offsetOf(FilePlace place) {
    if (place.line < line_)
        moveToStart();
    while (line_ < place.line) {
        if (nextLineStart() >= length_)
            return length_; // a line after the last one: where the text ends
        moveToNextLine();
    }
    const void* feed = std::memchr(text_ + lineStart_, '\n', length_ - lineStart_);
    const size_t lineEnd = feed ? static_cast<const char*>(feed) - text_ : length_;
    const size_t column = place.column > 0 ? static_cast<size_t>(place.column - 1) : 0;
    return std::min(lineStart_ + column, lineEnd);
}
