#include "FilePlaces.h"

#include <algorithm>
#include <cstring>

size_t FilePlaces::nextLineStart() const {
    const void* feed = std::memchr(text_ + lineStart_, '\n', length_ - lineStart_);
    return feed ? static_cast<const char*>(feed) - text_ + 1 : length_;
}

FilePlace FilePlaces::placeOf(size_t offset) {
    offset = std::min(offset, length_);
    // The end of a text whose last line ends with a line feed is that line feed: editors
    // show no line after it.
    if (offset == length_ && length_ > 0 && text_[length_ - 1] == '\n')
        --offset;
    if (offset < lineStart_) {
        lineStart_ = 0;
        line_ = 1;
    }
    for (size_t next = nextLineStart(); next <= offset && next < length_; next = nextLineStart()) {
        lineStart_ = next;
        ++line_;
    }
    return {line_, static_cast<long>(offset - lineStart_) + 1};
}

size_t FilePlaces::offsetOf(FilePlace place) {
    if (place.line < line_) {
        lineStart_ = 0;
        line_ = 1;
    }
    while (line_ < place.line) {
        const size_t next = nextLineStart();
        if (next >= length_)
            return length_; // a line after the last one: where the text ends
        lineStart_ = next;
        ++line_;
    }
    const void* feed = std::memchr(text_ + lineStart_, '\n', length_ - lineStart_);
    const size_t lineEnd = feed ? static_cast<const char*>(feed) - text_ : length_;
    const size_t column = place.column > 0 ? static_cast<size_t>(place.column - 1) : 0;
    return std::min(lineStart_ + column, lineEnd);
}
