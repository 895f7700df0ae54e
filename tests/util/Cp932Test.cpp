/*
 * Checks conversion between the CP932 code page and UTF-8 in both directions, what replaces bytes
 * or characters that cannot be converted, the width each character takes, and stepping through
 * UTF-8 one code point at a time.
 */
#include <gtest/gtest.h>

#include "util/Cp932.h"

using Utility::Cp932ToUtf8;
using Utility::Utf8ToCp932;

TEST(Cp932, RoundTripsTheRowsThatDifferFromPlainShiftJis)
{
    struct Case {
        const char* cp932;
        const char* utf8;
    };
    // Each row is checked both ways, so every entry must have exactly one spelling on each side; a
    // character with two CP932 forms would fail the backward check.
    const Case cases[] = {
        {"abc\\~", "abc\\~"},                       // 0x5C and 0x7E stay ASCII
        {"\x82\xa0", "あ"},
        {"\x83\x41", "ア"},
        {"\xb1", "ｱ"},                               // half-width katakana
        {"\x87\x40", "①"},                          // NEC row 13
        {"\xfa\x40", "ⅰ"},                          // IBM extension
        {"\x81\x60", "～"},                          // wave dash as Windows maps it
        {"\x83\x81\x83\x43\x83\x8a\x83\x49", "メイリオ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    }
}

TEST(Cp932, BrokenInputIsReplacedAndConversionCarriesOn)
{
    // Broken CP932 becomes U+FFFD in UTF-8, and broken or unmappable UTF-8 becomes a question mark
    // in CP932; the bytes after the fault still convert.
    EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");            // truncated lead byte
    EXPECT_EQ(Cp932ToUtf8("\xa0x\x82\xa0"), "\xEF\xBF\xBDxあ");   // undefined byte
    EXPECT_EQ(Utf8ToCp932("a\xff" "b"), "a?b");                  // invalid UTF-8
    EXPECT_EQ(Utf8ToCp932("😀あ"), "?\x82\xa0");                   // not in the code page
}

TEST(Cp932, WidthsAndUtf8Stepping)
{
    // Widths match the byte counts in the first table: half-width katakana takes one, like ASCII,
    // while kana and full-width letters take two.
    EXPECT_EQ(Utility::Cp932Width(U'A'), 1);
    EXPECT_EQ(Utility::Cp932Width(U'ｱ'), 1);
    EXPECT_EQ(Utility::Cp932Width(U'あ'), 2);
    EXPECT_EQ(Utility::Cp932Width(U'Ａ'), 2);

    const std::string s = "aあ\xff" "😀";
    size_t pos = 0;
    EXPECT_EQ(Utility::NextCodepoint(s, pos), U'a');
    EXPECT_EQ(Utility::NextCodepoint(s, pos), U'あ');
    // The invalid byte yields U+FFFD and is stepped over, so the next call still reads the emoji
    // and pos ends exactly at the string's size.
    EXPECT_EQ(Utility::NextCodepoint(s, pos), U'\xFFFD');
    EXPECT_EQ(Utility::NextCodepoint(s, pos), U'😀');
    EXPECT_EQ(pos, s.size());
    std::string out;
    Utility::AppendUtf8(out, U'😀');
    Utility::AppendUtf8(out, U'あ');
    EXPECT_EQ(out, "😀あ");
}
