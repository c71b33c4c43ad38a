// Starts of XML texts built to hide deep nesting from the structure check that guards TinyXML.
// "<\x1fxml": TinyXML's case-insensitive match lowers bytes with tolower, so this is no
// declaration to it but an unknown node up to the first '>', after which "<b c='x'>" opens an
// element; a check that lowered with (c | 0x20) read a declaration here and saw a flat text.
#pragma once

#include <string>
#include <vector>

struct CraftedStart {
    const char* label;
    std::string bytes;
};

inline std::vector<CraftedStart> craftedStarts() {
    const std::string start = "<\x1fxml version=\"1<a><b c='x'>";
    return {
        {"unknown node read as a declaration", start},
        {"after an XML declaration", "<?xml version=\"1.0\"?>\n" + start},
        {"after a comment", "<!-- carte -->\n" + start},
        {"after a DOCTYPE", "<!DOCTYPE Map>\n" + start},
        {"after junk bytes", std::string("\x01\xfe\x1fjunk ", 8) + start},
        {"junk bytes inside", "<\x1f\x80\xffxml version=\"1<a><b c='x'>\x02\xfe"},
        {"upper case", "<\x1fXML version=\"1<a><b c='x'>"},
    };
}

// The element `count` levels deep under one of those starts: `<c>` again and again.
inline std::string deeplyNested(const std::string& start, int count) {
    std::string text = start;
    text.reserve(start.size() + 3 * size_t(count));
    for (int i = 0; i < count; ++i)
        text += "<c>";
    return text;
}
