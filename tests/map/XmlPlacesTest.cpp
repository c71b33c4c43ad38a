// Places in a map file's text, and where the characters of a text TinyXML parsed come from.
#include "XmlPlaces.h"
#include "FilePlaces.h"

#include <gtest/gtest.h>
#include <string>
#include <tinyxml.h>

namespace {
std::string described(FilePlace place) {
    return std::to_string(place.line) + ":" + std::to_string(place.column);
}
} // namespace

TEST(FilePlaces, CountsLinesAndByteColumns) {
    const std::string text = "ab\n\tcd\n\nef";
    FilePlaces places(text.data(), text.size());
    // clang-format off
    const std::pair<size_t, const char*> expected[] = {
        {0, "1:1"}, {2, "1:3"}, {3, "2:1"}, {4, "2:2"}, {7, "3:1"}, {8, "4:1"}, {9, "4:2"}, {10, "4:3"},
        {1, "1:2"}, // asked after later places
        {99, "4:3"}, // past the end: the end
    };
    // clang-format on
    for (const auto& [offset, place] : expected) {
        EXPECT_EQ(described(places.placeOf(offset)), place) << offset;
        if (offset <= text.size()) {
            EXPECT_EQ(places.offsetOf(places.placeOf(offset)), offset) << offset;
        }
    }
    EXPECT_EQ(described(places.end()), "4:3");
    EXPECT_EQ(places.offsetOf({2, 99}), 6u) << "a column past its line: the line's end";
    EXPECT_EQ(places.offsetOf({9, 1}), text.size()) << "a line after the last: the end";

    const std::string ended = "ab\n";
    FilePlaces endedPlaces(ended.data(), ended.size());
    EXPECT_EQ(described(endedPlaces.end()), "1:3") << "no line after the last line feed";
    FilePlaces empty("", 0);
    EXPECT_EQ(described(empty.end()), "1:1");
}

// Every character of the value comes from a byte of the text; the reading gives back the
// value exactly, or says it cannot.
TEST(XmlPlaces, FindsWhereEachCharacterOfATextComesFrom) {
    // clang-format off
    const struct { const char* label; std::string text; std::vector<std::pair<size_t, std::string>> from; } cases[] = {
        // value index -> what the text holds at the place found
        {"plain", "\"Exit,Nope\"", {{0, "\"Exit"}, {6, "Nope"}, {11, "</a>"}}},
        {"condensed blanks", "\n  \"Exit, \t\n Nope\"\n\n", {{0, "\"Exit"}, {6, " \t\n Nope"}, {7, "Nope"}, {12, "</a>"}}},
        {"references", "&quot;Exit,&#x4E;ope&quot;&#x0A;&#34;", {{0, "&quot;"}, {6, "&#x4E;"}, {7, "ope"}, {10, "&quot;&#x0A;"}, {11, "&#x0A;"}, {12, "&#34;"}, {13, "</a>"}}},
        {"unknown entity dropped", "a&bogus;b", {{0, "a&"}, {1, "bogus"}, {6, ";b"}, {7, "b</a>"}}},
        {"reference read back to the nearest x", "&#xZZx41;B", {{0, "&#xZZ"}, {1, "B</a>"}}},
        {"empty reference", "&#;x", {{0, "&#;"}, {1, "x</a>"}}},
        {"CDATA", "<![CDATA[ \n\"Exit,  Nope\"]]>", {{0, " \n\"Exit"}, {2, "\"Exit"}, {10, "Nope"}, {15, "]]>"}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string source = "<Map>\n\t<a>" + c.text + "</a></Map>";
        TiXmlDocument document;
        document.SetTabSize(1);
        document.Parse(source.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        const TiXmlText* text =
            document.RootElement()->FirstChildElement("a")->FirstChild()->ToText();
        ASSERT_NE(text, nullptr);
        FilePlaces places(source.c_str(), source.size());
        const size_t start = places.offsetOf(placeOfNode(*text));

        std::vector<size_t> every;
        for (size_t i = 0; i <= text->ValueStr().size(); ++i)
            every.push_back(i);
        std::vector<size_t> offsets = every;
        ASSERT_TRUE(sourceOffsetsOfText(source.c_str(), source.size(), start, *text, offsets));
        for (size_t i = 1; i < offsets.size(); ++i)
            EXPECT_LT(offsets[i - 1], offsets[i]) << "in the text's order";
        for (const auto& [index, held] : c.from)
            EXPECT_EQ(source.substr(offsets[index], held.size()), held) << index;

        // A value that no longer matches the text is not placed.
        TiXmlText changed(*text);
        changed.SetValue(text->ValueStr() + "x");
        std::vector<size_t> unchanged = every;
        EXPECT_FALSE(sourceOffsetsOfText(source.c_str(), source.size(), start, changed, unchanged));
        EXPECT_EQ(unchanged, every);
    }
}
