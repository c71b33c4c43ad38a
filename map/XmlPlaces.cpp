#include "XmlPlaces.h"
#include "TextHelpers.h"

#include <cstring>
#include <string>
#include <tinyxml.h>

// The reading below repeats TinyXML 2.6.2's text parsing step by step (TiXmlText::Parse,
// TiXmlBase::ReadText in its condensing and its keeping form, GetChar and GetEntity in the
// legacy encoding). The fuzzer checks that it gives back every text node's value.
static_assert(TIXML_MAJOR_VERSION == 2 && TIXML_MINOR_VERSION == 6 && TIXML_PATCH_VERSION == 2,
              "the text places mirror TinyXML 2.6.2's text parsing: re-check them");

FilePlace placeOfNode(const TiXmlBase& node) {
    if (node.Row() < 1 || node.Column() < 1)
        return {};
    return {node.Row(), node.Column()};
}

FilePlace placeOfAttribute(const TiXmlElement& element, const char* name) {
    for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
        if (std::strcmp(a->Name(), name) == 0)
            return placeOfNode(*a);
    }
    return placeOfNode(element);
}

namespace {

// Follows a text's value character by character, noting where each asked position comes from.
class ValueFollower {
public:
    ValueFollower(const std::string& value, const std::vector<size_t>& positions)
        : value_(value), positions_(positions), offsets_(positions.size()) {}

    // The next character of the value is `c`, read from `offset`. False when it is not.
    bool next(char c, size_t offset) {
        if (produced_ >= value_.size() || value_[produced_] != c)
            return false;
        note(offset);
        ++produced_;
        return true;
    }
    // The value ends where the reading stopped, at `offset`.
    bool finish(size_t offset) {
        if (produced_ != value_.size())
            return false;
        note(offset);
        return asked_ == positions_.size();
    }
    std::vector<size_t>& offsets() { return offsets_; }

private:
    void note(size_t offset) {
        while (asked_ < positions_.size() && positions_[asked_] == produced_)
            offsets_[asked_++] = offset;
    }

    const std::string& value_;
    const std::vector<size_t>& positions_;
    std::vector<size_t> offsets_;
    size_t produced_ = 0;
    size_t asked_ = 0;
};

// A character reference or one of the five named entities at `p` (on '&'): what TinyXML
// makes of it. `length` is 0 where TinyXML drops the '&' of an unknown entity. Null where
// TinyXML fails, which a parsed document never holds.
const char* readEntity(const char* p, char& value, int& length) {
    length = 1;
    if (p[1] == '#' && p[2] != '\0') {
        unsigned long ucs = 0;
        unsigned mult = 1;
        const bool hex = p[2] == 'x';
        if (hex && p[3] == '\0')
            return nullptr;
        const char* q = std::strchr(p + (hex ? 3 : 2), ';');
        if (q == nullptr)
            return nullptr;
        const char* const after = q + 1;
        // The digits are read backwards from the ';' to the nearest 'x' (or '#').
        for (--q; *q != (hex ? 'x' : '#'); --q) {
            unsigned digit;
            if (*q >= '0' && *q <= '9')
                digit = static_cast<unsigned>(*q - '0');
            else if (hex && *q >= 'a' && *q <= 'f')
                digit = static_cast<unsigned>(*q - 'a' + 10);
            else if (hex && *q >= 'A' && *q <= 'F')
                digit = static_cast<unsigned>(*q - 'A' + 10);
            else
                return nullptr;
            ucs += mult * digit;
            mult *= hex ? 16 : 10;
        }
        value = static_cast<char>(ucs);
        return after;
    }
    static const struct {
        const char* text;
        size_t length;
        char value;
    } kNamed[] = {{"&amp;", 5, '&'},
                  {"&lt;", 4, '<'},
                  {"&gt;", 4, '>'},
                  {"&quot;", 6, '"'},
                  {"&apos;", 6, '\''}};
    for (const auto& entity : kNamed) {
        if (std::strncmp(entity.text, p, entity.length) == 0) {
            value = entity.value;
            return p + entity.length;
        }
    }
    length = 0;
    return p + 1;
}

// A text that is not CDATA, from its first byte. TinyXML's white space is isspace's, which in
// the C locale is isWhiteSpace's.
bool readParsedText(const char* source, const char* p, bool condense, ValueFollower& follower) {
    bool pendingBlank = false;
    const char* blankStart = p;
    if (condense) {
        while (*p != '\0' && isWhiteSpace(*p))
            ++p;
    }
    while (*p != '\0' && *p != '<') {
        if (condense && isWhiteSpace(*p)) {
            if (!pendingBlank)
                blankStart = p;
            pendingBlank = true;
            ++p;
            continue;
        }
        if (pendingBlank) {
            if (!follower.next(' ', blankStart - source))
                return false;
            pendingBlank = false;
        }
        const char* at = p;
        char value = *p;
        int length = 1;
        if (*p == '&') {
            p = readEntity(p, value, length);
            if (p == nullptr)
                return false;
        } else {
            ++p;
        }
        if (length == 1 && !follower.next(value, at - source))
            return false;
    }
    return follower.finish(p - source);
}

bool readCdata(const char* source, size_t length, size_t start, ValueFollower& follower) {
    static const char kStart[] = "<![CDATA[";
    const size_t startLength = sizeof kStart - 1;
    if (length - start < startLength || std::memcmp(source + start, kStart, startLength) != 0)
        return false;
    size_t p = start + startLength;
    for (; p < length && std::strncmp(source + p, "]]>", 3) != 0; ++p) {
        if (!follower.next(source[p], p))
            return false;
    }
    return follower.finish(p);
}

} // namespace

bool sourceOffsetsOfText(const char* source, size_t length, size_t start, const TiXmlText& node,
                         std::vector<size_t>& positions) {
    if (start > length)
        return false;
    ValueFollower follower(node.ValueStr(), positions);
    const bool read = node.CDATA() ? readCdata(source, length, start, follower)
                                   : readParsedText(source, source + start,
                                                    TiXmlBase::IsWhiteSpaceCondensed(), follower);
    if (!read)
        return false;
    positions.swap(follower.offsets());
    return true;
}

TextSourceOffsets::TextSourceOffsets(const char* source, size_t length, size_t start,
                                     const TiXmlText& node)
    : source_(source), length_(length), value_(node.ValueStr()), cdata_(node.CDATA()),
      condense_(TiXmlBase::IsWhiteSpaceCondensed()), at_(start) {
    static const char kCdataStart[] = "<![CDATA[";
    const size_t cdataStartLength = sizeof kCdataStart - 1;
    if (start > length) {
        failed_ = true;
    } else if (cdata_) {
        failed_ = length - start < cdataStartLength ||
                  std::memcmp(source + start, kCdataStart, cdataStartLength) != 0;
        at_ = start + cdataStartLength;
    } else if (condense_) {
        while (source[at_] != '\0' && isWhiteSpace(source[at_]))
            ++at_;
    }
}

// One step of readParsedText or readCdata above.
bool TextSourceOffsets::next(char& value, size_t& offset) {
    if (cdata_) {
        if (at_ < length_ && std::strncmp(source_ + at_, "]]>", 3) != 0) {
            value = source_[at_];
            offset = at_++;
            return true;
        }
        ended_ = true;
        end_ = at_;
        return false;
    }
    const char* p = source_ + at_;
    while (*p != '\0' && *p != '<') {
        if (condense_ && isWhiteSpace(*p)) {
            if (!pendingBlank_)
                blankStart_ = size_t(p - source_);
            pendingBlank_ = true;
            ++p;
            continue;
        }
        if (pendingBlank_) {
            pendingBlank_ = false;
            at_ = size_t(p - source_);
            value = ' ';
            offset = blankStart_;
            return true;
        }
        const char* from = p;
        int length = 1;
        value = *p;
        if (*p == '&') {
            p = readEntity(p, value, length);
            if (p == nullptr) {
                failed_ = true;
                return false;
            }
        } else {
            ++p;
        }
        if (length == 1) {
            at_ = size_t(p - source_);
            offset = size_t(from - source_);
            return true;
        }
    }
    at_ = size_t(p - source_);
    ended_ = true;
    end_ = at_;
    return false;
}

bool TextSourceOffsets::offsetOf(size_t position, size_t& offset) {
    if (failed_ || position + 1 < produced_ || position > value_.size())
        return false;
    if (position + 1 == produced_) {
        offset = lastOffset_;
        return true;
    }
    while (produced_ <= position) {
        char value;
        size_t from;
        if (ended_ || !next(value, from)) {
            // Only the end of the value may be asked past its last character.
            if (failed_ || produced_ != value_.size() || position != produced_)
                return !(failed_ = true);
            offset = end_;
            return true;
        }
        if (produced_ >= value_.size() || value_[produced_] != value)
            return !(failed_ = true);
        lastOffset_ = from;
        ++produced_;
    }
    offset = lastOffset_;
    return true;
}
