// Names and messages made safe to print, and paths as URI references.
#include "PrintableText.h"

#include <gtest/gtest.h>

// Control bytes and bytes that do not form valid UTF-8 each become \xHH in uppercase hex, one
// escape per byte: the overlong pair C0 AF gives \xC0\xAF, while the valid four-byte U+1F3AE
// passes unchanged.
TEST(PrintableText, EscapesWhatATerminalWouldObeyAndKeepsText) {
    // The literal after \x9b is split because a hex escape would otherwise take in the digits of
    // "31m"; the explicit length 5 keeps the text after the NUL.
    struct Case {
        std::string text, name, message;
    } cases[] = {
        // clang-format off
        {"carte.xml", "carte.xml", "carte.xml"},
        {"été/niveau 1.xml", "été/niveau 1.xml", "été/niveau 1.xml"},
        {"a\nb\r\t", "a\\x0Ab\\x0D\\x09", "a\\x0Ab\\x0D\\x09"},
        {"\x1b[2J\x7f", "\\x1B[2J\\x7F", "\\x1B[2J\\x7F"},
        {"\xc2\x9b" "31m", "\\xC2\\x9B31m", "\\xC2\\x9B31m"},                  // C1 control
        {"\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},                                 // U+00A0 is text
        {"caf\xe9", "caf\\xE9", "caf\\xE9"},                                   // ISO-8859-1
        {"\xc3", "\\xC3", "\\xC3"},                                            // cut sequence
        {"\xc0\xaf", "\\xC0\\xAF", "\\xC0\\xAF"},                              // overlong
        {"\xed\xa0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},                // surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},  // over U+10FFFF
        {"\xf0\x9f\x8e\xae", "\xf0\x9f\x8e\xae", "\xf0\x9f\x8e\xae"},          // U+1F3AE
        {"a\\x41", "a\\x5Cx41", "a\\x41"},
        {std::string("nul\0!", 5), "nul\\x00!", "nul\\x00!"},
        // clang-format on
    };
    for (const Case& c : cases) {
        // Only the backslash row tells the two functions apart: a name escapes it as \x5C, so a
        // literal \x41 cannot pass for an escaped byte, while a message keeps it.
        EXPECT_EQ(printableName(c.text), c.name) << c.text;
        EXPECT_EQ(printableMessage(c.text), c.message) << c.text;
    }
}

TEST(PrintableText, PathsBecomeUriReferences) {
    struct Case {
        std::string path, uri;
    } cases[] = {
        {"maps/niveau-1_a.xml", "maps/niveau-1_a.xml"},
        {"/home/n/carte.xml", "file:///home/n/carte.xml"},
        {"a b%.xml", "a%20b%25.xml"},
        {"c:carte.xml", "c%3Acarte.xml"}, // not a scheme
        {"été", "%C3%A9t%C3%A9"},
        {"caf\xe9\n", "caf%E9%0A"},
        {"-", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uriReference(c.path), c.uri) << c.path;
}
