/*
 * Checks that letters reach the screen exactly as their cells say, by rendering a Text or
 * DecorativeText through the fixture's Render and comparing it with a frame built by Composite.
 * Composite blends each letter's cell at the place the test expects, using the letter's tint and
 * alpha. Differences counts pixels with any colour channel more than one step off. The tests cover
 * one cell against a direct rasteriser call, where a line and a parent transform put letters, tint
 * and alpha applied when drawing, hidden letters, and ruby readings.
 */
#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>

#include "graphics/TextureBoard.h"
#include "objects/DecorativeText.h"
#include "objects/Text.h"
#include "platform/GlyphRasterizer.h"
#include "tests/objects/TextFixture.h"

using Objects::DecorativeText;
using Objects::Text;

namespace {

constexpr uint32_t kBackground = 0x203040;

class TextDrawTest : public TextTesting::TextFixture {};

} // namespace

TEST_F(TextDrawTest, ALetterCellIsTheRasterisedGlyph)
{
    Text t;
    t.Initialize();
    // The two 1 flags and the three colours match withShadow, withLine, fore, shadow and line in
    // the request below, and "メイリオ22" gives the face and emPixels 22. 34 x 48 is the cell size
    // that the width and height checks below expect.
    t.SetText("猫", "メイリオ22", 0xFFFFFFFF, 1, 1, 0xFFEEDD, 0x102030, 0x405060);
    ASSERT_EQ(t.GetLetterCount(), 1u);
    const auto& letter = *t.GetLetter(0);
    ASSERT_NE(letter.board, nullptr);
    ASSERT_NE(letter.board->texture, nullptr);

    Platform::GlyphRequest request;
    request.face = "メイリオ";
    request.emPixels = 22;
    request.text = std::u32string(1, U'猫');
    request.withShadow = true;
    request.withLine = true;
    request.fore = 0xFFEEDD;
    request.shadow = 0x102030;
    request.line = 0x405060;
    request.cellWidth = 34;
    request.cellHeight = 48;
    const Platform::GlyphImage expected = Platform::GlyphRasterizer::Get().Render(request);
    EXPECT_EQ(letter.board->GetWidth(), 34);
    EXPECT_EQ(letter.board->GetHeight(), 48);
    EXPECT_EQ(Pixels(letter.board->texture->GetDeviceTexture()), expected.pixels);
}

TEST_F(TextDrawTest, ALineIsDrawnLetterByLetterAtItsPlace)
{
    Text t;
    t.Initialize();
    t.x = 100;
    t.y = 50;
    t.offsetX = 5;
    t.offsetY = 7;
    t.SetText("あA漢<br>字", "メイリオ22", 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0x000000, 0x800000);
    ASSERT_EQ(t.GetLetterCount(), 4u);
    const auto frame = Render(kBackground, [&] { t.Draw(); });

    auto expected = Blank(kBackground);
    for (size_t i = 0; i < t.GetLetterCount(); ++i)
        Composite(expected, *t.GetLetter(i), 105 + t.GetLetter(i)->x, 57 + t.GetLetter(i)->y);
    EXPECT_EQ(Differences(frame, expected), 0);
    // The letters really are there: white fill pixels in each cell.
    EXPECT_GT(Differences(frame, Blank(kBackground)), 100);

    // Under a parent transform everything moves with it.
    const glm::mat4 parent = glm::translate(glm::mat4(1.0f), glm::vec3(200.0f, 100.0f, 0.0f));
    const auto moved = Render(kBackground, [&] { t.DrawWithTransform(&parent); });
    auto expectedMoved = Blank(kBackground);
    for (size_t i = 0; i < t.GetLetterCount(); ++i)
        Composite(expectedMoved, *t.GetLetter(i), 305 + t.GetLetter(i)->x, 157 + t.GetLetter(i)->y);
    EXPECT_EQ(Differences(moved, expectedMoved), 0);
}

TEST_F(TextDrawTest, TintAndAlphaApplyAtDrawingTime)
{
    Text t;
    t.Initialize();
    t.x = 10;
    t.y = 10;
    t.SetText("口", "メイリオ30", 0xFFFFFFFF, 0, 0, 0xFFFFFF, 0, 0);
    auto& letter = *t.GetLetter(0);
    const auto cellBefore = Pixels(letter.board->texture->GetDeviceTexture());
    // Composite reads the tint from the quad's top-left colour and the alpha from the letter, so
    // the expected frame uses what Draw will use.
    t.SetColor(0xFF00FF00); // green: the white glyph is dimmed to green
    letter.SetAlpha(128);
    const auto frame = Render(0x000000, [&] { t.Draw(); });
    auto expected = Blank(0x000000);
    Composite(expected, letter, 10, 10);
    EXPECT_EQ(Differences(frame, expected), 0);
    // The cell itself never changed: the tint is not baked into it.
    EXPECT_EQ(Pixels(letter.board->texture->GetDeviceTexture()), cellBefore);
    bool sawGreen = false;
    for (uint32_t p : frame) {
        // A green tint multiplies the red and blue of the white glyph by 0, and the background is
        // black, so no pixel may carry red or blue.
        EXPECT_EQ(p & 0x00FF00FFu, 0u);
        // Even at alpha 128, a green channel above 100 shows that the glyph was drawn.
        sawGreen = sawGreen || ((p >> 8) & 0xFF) > 100;
    }
    EXPECT_TRUE(sawGreen);
}

TEST_F(TextDrawTest, HiddenLettersDrawNothing)
{
    Text t;
    t.Initialize();
    // AppendLetter adds a letter with alpha 0, and no Update runs, so the frame must equal the
    // blank background.
    t.AppendLetter("あ", "メイリオ22", 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0, 0);
    EXPECT_EQ(Differences(Render(kBackground, [&] { t.Draw(); }), Blank(kBackground)), 0);
}

TEST_F(TextDrawTest, RubyReadingsAreDrawnInTheParentsCoordinatesOverTheirBase)
{
    DecorativeText body;
    body.Initialize();
    body.x = 100;
    body.y = 200;
    body.SetText("今日は<ruby value=\"かんじ\">漢字</ruby>です", "メイリオ22", 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0, 0x404040);
    ASSERT_EQ(body.rubies.size(), 1u);
    const auto& ruby = *body.rubies[0];
    ASSERT_EQ(ruby.reading.GetLetterCount(), 3u);
    const auto frame = Render(kBackground, [&] { body.Draw(); });
    auto expected = Blank(kBackground);
    for (size_t i = 0; i < body.GetLetterCount(); ++i)
        Composite(expected, *body.GetLetter(i), 100 + body.GetLetter(i)->x, 200 + body.GetLetter(i)->y);
    // Reading letters are placed from the ruby's own GetX and GetY, not from the body's x and y as
    // the base letters are.
    for (size_t i = 0; i < ruby.reading.GetLetterCount(); ++i)
        Composite(expected, *ruby.reading.GetLetter(i), ruby.GetX() + ruby.reading.GetLetter(i)->x,
                  ruby.GetY() + ruby.reading.GetLetter(i)->y);
    EXPECT_EQ(Differences(frame, expected), 0);
}
