// Random markup through every reader of text markup: the tokenizer, the tag
// attribute parser, the font-string reader, and the texts that lay markup
// out. A fixed seed and a fixed number of inputs keep every run the same, so
// a failure names an input that fails again; the sanitizer builds run it too.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "objects/DecorativeText.h"
#include "objects/Text.h"
#include "objects/TextMarkup.h"
#include "tests/support/RegexOracle.h"
#include "tests/objects/TextFixture.h"

namespace {

// Pieces that markup is made of, characters that are not, and bytes that no
// decoder expects.
class MarkupSource {
public:
    explicit MarkupSource(uint32_t seed) : m_rng(seed) {}

    std::string Next(int maxPieces)
    {
        static const std::vector<std::string> pieces = {
            "<", ">", "\"", "=", "/", "<br>", "br", "ruby", "/ruby", "<ruby value=\"", "<ruby value=\"かな\">",
            "</ruby>", " value", "value=", "\"\"", " ", "\t", "\n", "\r", "\f", "\v", "a", "Z", "0", "9", "2",
            "あ", "漢", "ｱ", "〜", "ー", "\xE3\x81", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80",
        };
        std::string text;
        const int count = static_cast<int>(m_rng() % static_cast<uint32_t>(maxPieces + 1));
        for (int i = 0; i < count; ++i) {
            if (m_rng() % 5 == 0)
                text += static_cast<char>(m_rng() % 256); // any byte at all, NUL included
            else
                text += pieces[m_rng() % pieces.size()];
        }
        return text;
    }

private:
    std::mt19937 m_rng;
};

} // namespace

TEST(TextMarkupFuzz, ScannersMatchTheRulesOnRandomMarkup)
{
    MarkupSource source(0x51A7E18u);
    for (int round = 0; round < 30000; ++round) {
        const std::string text = source.Next(24);
        const std::vector<std::string> tokens = Objects::TokenizeMarkup(text);
        ASSERT_EQ(tokens, Testing::ReferenceTokenize(text)) << "input " << round;
        ASSERT_EQ(Objects::ParseTagAttributes(text), Testing::ReferenceAttributes(text)) << "input " << round;
        for (const std::string& token : tokens)
            ASSERT_EQ(Objects::ParseTagAttributes(token), Testing::ReferenceAttributes(token)) << "input " << round;

        // The font-string reader keeps to the text: the face is its start,
        // the size at most two characters' worth.
        const Objects::FontSpecParts spec = Objects::ParseFontSpec(text);
        ASSERT_EQ(text.compare(0, spec.face.size(), spec.face), 0) << "input " << round;
        ASSERT_GE(spec.size, -9) << "input " << round;
        ASSERT_LE(spec.size, 99) << "input " << round;
        size_t characters = 0;
        for (const std::string& c : Objects::SplitCharacters(text)) {
            ASSERT_FALSE(c.empty());
            characters += c.size();
        }
        ASSERT_EQ(characters, text.size()) << "input " << round;
    }
}

class TextMarkupFuzzTest : public TextTesting::TextFixture {};

TEST_F(TextMarkupFuzzTest, TextsLayOutRandomMarkup)
{
    MarkupSource source(0xF022u);
    for (int round = 0; round < 1500; ++round) {
        const std::string text = source.Next(16);
        // A letter for every token but the tags each text understands.
        size_t plainLetters = 0;
        size_t decoratedLetters = 0;
        std::string work;
        for (char c : text)
            if (c != '\r' && c != '\n')
                work += c;
        for (const std::string& token : Objects::TokenizeMarkup(work)) {
            if (token.empty() || token == "br")
                continue;
            ++plainLetters;
            if (token.rfind("ruby", 0) != 0 && token != "/ruby")
                ++decoratedLetters;
        }

        Objects::Text plain;
        plain.Initialize();
        plain.vertical = static_cast<int>(round % 2);
        plain.SetText(text, "メイリオ22", 0xFFFFFFFFu, 1, 1, 0xFFFFFFu, 0, 0);
        ASSERT_EQ(plain.GetLetterCount(), plainLetters) << "input " << round;
        plain.Update();
        while (plain.GetLetterCount() > 0)
            plain.RemoveLastLetter();
        plain.Finalize();

        Objects::DecorativeText decorated;
        decorated.Initialize();
        decorated.vertical = static_cast<int>(round % 2);
        decorated.SetText(text, "メイリオ22", 0xFFFFFFFFu, 1, 1, 0xFFFFFFu, 0, 0);
        ASSERT_EQ(decorated.GetLetterCount(), decoratedLetters) << "input " << round;
        // Readings never stay open past the text, and each laid-out reading
        // points into the text's letters.
        for (const auto& ruby : decorated.rubies) {
            ASSERT_GE(ruby->firstBaseIndex, 0);
            ASSERT_LE(static_cast<size_t>(ruby->firstBaseIndex), decorated.GetLetterCount());
        }
        decorated.Update();
        decorated.RevealAll();
        EXPECT_TRUE(decorated.IsRevealed()) << "input " << round;
        decorated.Finalize();
    }
}
