#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "objects/TextMarkup.h"
#include "tests/objects/MarkupReference.h"

using Objects::ParseFontSpec;
using Objects::ParseTagAttributes;
using Objects::SplitCharacters;
using Objects::TokenizeMarkup;
using Tokens = std::vector<std::string>;

using Testing::ReferenceAttributes;
using Testing::ReferenceTokenize;

TEST(TextMarkup, TokenizesLettersAndTags)
{
    struct Case {
        std::string text;
        Tokens tokens;
    };
    const std::vector<Case> cases = {
        {"あ<br>い", {"あ", "br", "い"}},
        {"<ruby value=\"a>b\">漢</ruby>", {"ruby value=\"a>b\"", "漢", "/ruby"}}, // ">" quoted
        {"<abc", {"<", "a", "b", "c"}},                                          // never closed
        {"a<\"x>", {"a", "<", "\"", "x", ">"}},                                  // quote never closed
        {"<>>", {">"}},                                                          // a tag holds one character at least
        {"<\"\">", {"<", "\"", "\"", ">"}},                                      // an empty quoted value is no value
        {"ｱA", {"ｱ", "A"}},
        {"\xff" "a", {"\xff", "a"}}, // a broken byte is a letter of its own
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TokenizeMarkup(c.text), c.tokens) << c.text;
}

TEST(TextMarkup, ScannerAgreesWithTheRegularExpression)
{
    const std::vector<std::string> alphabet = {"<", ">", "\"", "a", " ", "=", "あ", "/"};
    std::mt19937 rng(1234);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int len = static_cast<int>(rng() % 12);
        for (int k = 0; k < len; ++k)
            text += alphabet[rng() % alphabet.size()];
        ASSERT_EQ(TokenizeMarkup(text), ReferenceTokenize(text)) << text;
        ASSERT_EQ(ParseTagAttributes(text), ReferenceAttributes(text)) << text;
    }
}

TEST(TextMarkup, ParsesAttributes)
{
    using Map = std::map<std::string, std::string>;
    EXPECT_EQ(ParseTagAttributes("ruby value=\"かんじ\""), (Map{{"value", "かんじ"}}));
    EXPECT_EQ(ParseTagAttributes("ruby value = \"a\" value=\"b\""), (Map{{"value", "a"}})); // first wins
    EXPECT_EQ(ParseTagAttributes("font name=\"メイリオ\" size=\"22\""), (Map{{"name", "メイリオ"}, {"size", "22"}}));
    EXPECT_EQ(ParseTagAttributes("ruby"), Map{});
    EXPECT_EQ(ParseTagAttributes("ruby value"), Map{});
}

TEST(TextMarkup, LongLinesStayLinear)
{
    // 100,000 characters of the worst kinds: unclosed tags, quotes that end
    // only at the very end, one huge tag, and plain letters.
    const std::vector<std::string> inputs = {
        std::string(100000, '<'),
        std::string(99999, '<') + "\"",
        "<" + std::string(50000, '"') + std::string(49999, 'a') + ">",
        std::string(50000, '<') + "\"a>\"",
        [] { std::string s; for (int i = 0; i < 33333; ++i) s += "あ"; return s; }(),
        "ruby " + std::string(100000, ' ') + "=",
        "ruby " + std::string(100000, 'a'),
    };
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& s : inputs) {
        const Tokens t = TokenizeMarkup(s);
        EXPECT_FALSE(t.empty());
        ParseTagAttributes(s);
    }
    // Generous: a sanitizer build on a busy machine is slow, a quadratic scan far slower.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(TokenizeMarkup(std::string(100000, '<')).size(), 100000u);
}

TEST(TextMarkup, FontSpecTakesTheSizeFromTheLastDigits)
{
    struct Case {
        const char* spec;
        const char* face;
        int size;
    };
    const Case cases[] = {
        {"メイリオ22", "メイリオ", 22},
        {"メイリオ22ab", "メイリオ", 22},   // two trailing letters that are no number
        {"メイリオ2201", "メイリオ22", 1},  // the last two already make a number
        {"ＭＳ ゴシック12", "ＭＳ ゴシック", 12},
        {"メイリオ07", "メイリオ", 7},
        {"メイリオ", "", 0},                // no number: size 0, and the four characters go
        {"x", "x", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const auto parts = ParseFontSpec(c.spec);
        EXPECT_EQ(parts.face, c.face) << c.spec;
        EXPECT_EQ(parts.size, c.size) << c.spec;
    }
}

TEST(TextMarkup, SplitsCharactersKeepingMultiByteOnesWhole)
{
    EXPECT_EQ(SplitCharacters("かa漢\xff"), (Tokens{"か", "a", "漢", "\xff"}));
}
