/*
 * Pins the exact results of the text helpers on ordinary, empty, malformed and extreme input. Most
 * tests compare one call with a literal result; the number readers are also run over tables, and
 * over each nonzero byte value with std::atoi as the reference. The two integer readers share
 * their parsing but part on overflow: one keeps the low 32 bits, the other clamps to the 64-bit
 * range.
 */
#include "TextHelpers.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

using Pieces = std::vector<std::string>;

TEST(TextHelpers, SpacesAndIntToString) {
    EXPECT_EQ(spaces(0), "");
    EXPECT_EQ(spaces(7), "       ");
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(80), "80");
    EXPECT_EQ(intToString(-5), "-5");
    EXPECT_EQ(intToString(-12), "-12");
    // INT32_MIN has no positive counterpart in 32 bits, so a conversion that simply negates its
    // argument would overflow here.
    EXPECT_EQ(intToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(intToString(INT32_MAX), "2147483647");
}

TEST(TextHelpers, ConcatenationChainsTextsAndIntegers) {
    int16_t x = -3, y = 12;
    EXPECT_EQ(std::string("\"") + x + "," + y + "\"", "\"-3,12\"");
    EXPECT_EQ(7 + std::string(" cases"), "7 cases");
}

TEST(TextHelpers, Trim) {
    EXPECT_EQ(trim("  Stone \r\n"), "Stone");
    EXPECT_EQ(trim("Sans Nom"), "Sans Nom");
    EXPECT_EQ(trim(" \t\r\n "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("\vx\f"), "\vx\f") << "only space, tab, CR and LF are blanks";
}

TEST(TextHelpers, Split) {
    EXPECT_EQ(split(",", "a,,b,"), (Pieces{"a", "", "b", ""}));
    // Splitting at quotes puts the quoted values at the odd indexes, here x at 1 and y at 3, with
    // the text between them at the even ones.
    EXPECT_EQ(split("\"", "\n\"x\"\n\"y\"\n"), (Pieces{"\n", "x", "\n", "y", "\n"}));
    EXPECT_EQ(split(",", "abc"), (Pieces{"abc"}));
    EXPECT_EQ(split(",", ""), (Pieces{""}));
    // The separator matches as a whole, at offsets 1, 4 and 6. Nothing lies between the last two
    // or after the last, which gives the two empty pieces.
    EXPECT_EQ(split("ab", "xabyabab"), (Pieces{"x", "y", "", ""}));
}

TEST(TextHelpers, ReplaceAll) {
    EXPECT_EQ(replaceAll("&quot;a&quot;", "&quot;", "\""), "\"a\"");
    // Matches are taken from the left and do not overlap: the first two letters become b and the
    // third stays.
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    // Inserted text is not searched again; otherwise this replacement would never end.
    EXPECT_EQ(replaceAll("x", "x", "xx"), "xx");
    EXPECT_EQ(replaceAll("", "x", "y"), "");
}

TEST(TextHelpers, AtoiWrappingReadsLikeAtoi) {
    // 4294967297 is 2^32 + 1, so its low 32 bits give 1. A sign counts only directly before a
    // digit, hence 0 for "- 3".
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"12abc", 12},    {"", 0},       {"abc", 0}, {"  -1", -1},
                 {"+7", 7},        {"\t42 ", 42}, {"- 3", 0}, {"2147483647", INT32_MAX},
                 {"4294967297", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(atoiWrapping(c.text), c.value) << c.text;
    EXPECT_EQ(atoiWrapping(nullptr), 0);
    // Narrowing keeps the low 16 bits: 65536 becomes 0 and -1 becomes 65535.
    EXPECT_EQ(static_cast<uint16_t>(atoiWrapping("65536")), 0);
    EXPECT_EQ(static_cast<uint16_t>(atoiWrapping("-1")), 65535);
}

TEST(TextHelpers, AtoiSaturatingNeverCuts) {
    // 9223372036854775808 is one more than INT64_MAX and is clamped, while -9223372036854775808 is
    // INT64_MIN itself and fits.
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {{"12abc", 12},
                 {"", 0},
                 {" -1", -1},
                 {"65536", 65536},
                 {"69632", 69632},
                 {"4294967297", 4294967297},
                 {"9223372036854775807", INT64_MAX},
                 {"9223372036854775808", INT64_MAX},
                 {"99999999999999999999", INT64_MAX},
                 {"-9223372036854775808", INT64_MIN},
                 {"-99999999999999999999x", INT64_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(atoiSaturating(c.text), c.value) << c.text;
    EXPECT_EQ(atoiSaturating(nullptr), 0);
}

// One white space for every reading of numbers: the C library's, in the C locale.
TEST(TextHelpers, WhiteSpaceIsWhatAtoiAndIsspaceSkip) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    // Starts at 1 because a zero byte would end the C string before the 7.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        SCOPED_TRACE(byte);
        const std::string text = std::string(1, c) + "7";
        // isspace gets the int, not the char: where char is signed, bytes above 127 would be
        // negative, which isspace does not accept.
        EXPECT_EQ(isWhiteSpace(c), std::isspace(byte) != 0);
        const int read = std::atoi(text.c_str());
        EXPECT_EQ(atoiWrapping(text.c_str()), read);
        EXPECT_EQ(atoiSaturating(text.c_str()), read);
        // The bool serves as an offset of 0 or 1: a blank is dropped, while a sign or digit stays,
        // so "+7" is kept whole. A result of 0 can only mean that no number was read, since the
        // text ends in 7.
        EXPECT_EQ(numberAsWritten(text.c_str()), read == 0 ? "" : text.substr(isWhiteSpace(c)));
        EXPECT_EQ(isWholeNumber(text.c_str()), read != 0);
        // Cell blanks are another idea: the four that trim strips around cells.
        EXPECT_EQ(isCellBlank(c), c == ' ' || c == '\t' || c == '\n' || c == '\r');
    }
    EXPECT_EQ(trim("\v Stone \f"), "\v Stone \f");
    EXPECT_EQ(atoiWrapping("\v\f 12"), 12);
}

// The written form keeps signs and leading zeros and has no size limit. Blanks are accepted before
// a whole number but not after it.
TEST(TextHelpers, NumbersAsWrittenAndWholeNumbers) {
    // clang-format off
    const struct { const char* text; const char* written; bool whole; } cases[] = {
        {"12", "12", true},
        {" \v-007", "-007", true},
        {"+3", "+3", true},
        {"3 cases", "3", false},
        {"12 ", "12", false},
        {"", "", false},
        {"-", "", false},
        {"x1", "", false},
        {"99999999999999999999", "99999999999999999999", true},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(numberAsWritten(c.text), c.written) << c.text;
        EXPECT_EQ(isWholeNumber(c.text), c.whole) << c.text;
    }
    EXPECT_EQ(numberAsWritten(nullptr), "");
    EXPECT_FALSE(isWholeNumber(nullptr));
}
