#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "data/FileManager.h"
#include "data/Preference.h"
#include "data/SettingBlocks.h"
#include "graphics/TextureBoard.h"
#include "objects/Text.h"
#include "objects/TextLetter.h"
#include "platform/GlyphRasterizer.h"
#include "platform/VorbisEncoder.h"
#include "tests/support/ShapedLine.h"
#include "tests/support/TestSupport.h"
#include "tests/objects/TextFixture.h"

using Objects::LetterSize;
using Objects::Text;
using Objects::TextLetter;
using TextTesting::g_now;
using TextTesting::g_speed;

namespace {

const std::string kSpec = "メイリオ22";

void Append(Text& t, const std::string& letter, const std::string& spec = kSpec)
{
    t.AppendLetter(letter, spec, 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0x000000, 0x202020);
}

void Set(Text& t, const std::string& text, const std::string& spec = kSpec)
{
    t.SetText(text, spec, 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0x000000, 0x202020);
}

} // namespace

class TextTest : public TextTesting::TextFixture {};

TEST_F(TextTest, CellsAreTheWindowsExtentWidenedAndHeightened)
{
    // The arithmetic alone: a one-byte letter measured 10 x 16 gets 17 x 17.
    const LetterSize small = TextLetter::CellOf(10, 16, true);
    EXPECT_EQ(small.width, 17);
    EXPECT_EQ(small.height, 17);
    const LetterSize wide = TextLetter::CellOf(29, 44, false);
    EXPECT_EQ(wide.width, 34);
    EXPECT_EQ(wide.height, 48);

    struct Case {
        const char* face;
        int size;
        const char* letter;
        int width;
        int height;
    };
    const Case cases[] = {
        {"メイリオ", 22, "あ", 34, 48},  // 29 x 44 at 96 dpi
        {"メイリオ", 22, "漢", 34, 48},  // every double-byte letter: the cell of "あ"
        {"メイリオ", 22, "ruby value=\"x\"", 34, 48}, // longer than one byte
        {"メイリオ", 22, "\xEF\xBF\xBD", 34, 48},     // a broken byte, decoded
        {"メイリオ", 22, "A", 30, 48},   // 18 + 3 + 9
        {"ＭＳ ゴシック", 22, "A", 25, 31}, // 15 + 3 + 7, 29 + 2
        {"ＭＳ ゴシック", 22, "ｱ", 25, 31}, // half-width katakana is one byte too
        {"ＭＳ ゴシック", 22, "あ", 34, 31},
    };
    for (const Case& c : cases) {
        const LetterSize cell = TextLetter::Measure(c.size, c.letter, c.face);
        EXPECT_EQ(cell.width, c.width) << c.face << " " << c.letter;
        EXPECT_EQ(cell.height, c.height) << c.face << " " << c.letter;
    }
}

// A double-byte letter advances by its cell less eight; a one-byte letter by
// its own advance in the bold weight at the size it is drawn, as HarfBuzz
// sets it.
TEST_F(TextTest, HorizontalLettersAdvanceByTheirCellLessEightOrTheFacesAdvance)
{
    const int a = static_cast<int>(std::lround(Testing::ShapeLine("メイリオ", 22, U"A").pens.at(1)));
    ASSERT_GT(a, 10);
    ASSERT_LT(a, 18);
    Text t;
    t.Initialize();
    Append(t, "あ");
    Append(t, "A");
    Append(t, "い");
    ASSERT_EQ(t.GetLetterCount(), 3u);
    EXPECT_EQ(t.GetLetter(0)->x, 0);
    EXPECT_EQ(t.GetLetter(1)->x, 26); // 34 - 8: the 26 pixels a letter
    EXPECT_EQ(t.GetLetter(2)->x, 26 + a);
    EXPECT_EQ(t.penX, 52 + a);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t.GetLetter(i)->y, 0);
        EXPECT_EQ(t.GetLetter(i)->GetAlpha(), 0); // added hidden
    }
    EXPECT_EQ(t.text, "あAい");
    Append(t, ""); // an empty letter is refused: nothing shown, nothing advanced
    EXPECT_EQ(t.GetLetterCount(), 3u);
    EXPECT_EQ(t.penX, 52 + a);
    EXPECT_EQ(t.GetWidth(), 26 + a + 34);
    EXPECT_EQ(t.GetHeight(), 48);

    // In a fixed-width face every one-byte letter, space and narrow letter
    // alike, takes exactly half a double-byte letter.
    Text fixed;
    fixed.Initialize();
    for (const char* letter : {"あ", "i", " ", "W", "ｱ"})
        Append(fixed, letter, "ＭＳ ゴシック22");
    EXPECT_EQ(fixed.GetLetter(1)->x, 26);
    EXPECT_EQ(fixed.GetLetter(2)->x, 39);
    EXPECT_EQ(fixed.GetLetter(3)->x, 52);
    EXPECT_EQ(fixed.GetLetter(4)->x, 65);
    EXPECT_EQ(fixed.penX, 78);

    // "<br>" starts a line and adds nothing to the text.
    Append(t, "<br>");
    Append(t, "う");
    EXPECT_EQ(t.GetLetterCount(), 4u);
    EXPECT_EQ(t.GetLetter(3)->x, 0);
    EXPECT_EQ(t.GetLetter(3)->y, 30);
    EXPECT_EQ(t.text, "あAいう");
}

TEST_F(TextTest, VerticalLettersRunDownAndLinesGoLeft)
{
    Text t;
    t.Initialize();
    t.vertical = 1;
    Append(t, "あ");
    Append(t, "い");
    EXPECT_EQ(t.GetLetter(1)->y, 45); // 48 - 3
    EXPECT_EQ(t.letterSpacing, -3);
    t.NewLine();
    Append(t, "う");
    EXPECT_EQ(t.GetLetter(2)->x, -30);
    EXPECT_EQ(t.GetLetter(2)->y, 0);
    EXPECT_EQ(t.GetLetter(0)->vertical, 1);
    // Width spans from the leftmost letter to the right edge of the first column.
    EXPECT_EQ(t.GetWidth(), 34 + 30);

    // The long-vowel mark stands upright down a column and lies flat across
    // a line: the ink of its cell is taller than wide, or wider than tall.
    auto inkRatio = [&](const TextLetter& letter) {
        const auto cell = Pixels(letter.board->texture->GetDeviceTexture());
        const int w = letter.board->texture->GetWidth();
        int left = w, right = -1, top = static_cast<int>(cell.size()), bottom = -1;
        for (size_t i = 0; i < cell.size(); ++i)
            if ((cell[i] >> 24) >= 128) {
                const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        return static_cast<double>(bottom - top + 1) / static_cast<double>(right - left + 1);
    };
    Append(t, "ー");
    Text across;
    across.Initialize();
    Append(across, "ー");
    EXPECT_GT(inkRatio(*t.GetLastLetter()), 2.0);
    EXPECT_LT(inkRatio(*across.GetLastLetter()), 0.5);
}

TEST_F(TextTest, SetTextShowsEveryLetterAndBreaksOnlyOnTheBreakTag)
{
    Text t;
    t.Initialize();
    Set(t, "あ\r\n<br>い<ruby value=\"よみ\">A");
    ASSERT_EQ(t.GetLetterCount(), 4u);
    EXPECT_EQ(t.GetLetter(0)->y, 0);
    EXPECT_EQ(t.GetLetter(1)->x, 0);
    EXPECT_EQ(t.GetLetter(1)->y, 30);
    // A plain text shows any other tag's inside as one letter in the cell of "あ".
    EXPECT_EQ(t.GetLetter(2)->GetWidth(), 34);
    EXPECT_EQ(t.GetLetter(2)->x, 26);
    for (size_t i = 0; i < t.GetLetterCount(); ++i)
        EXPECT_EQ(t.GetLetter(i)->GetAlpha(), 255);
    EXPECT_EQ(t.text, "あ\r\n<br>い<ruby value=\"よみ\">A");
    EXPECT_EQ(t.revealedCount, 0);
}

TEST_F(TextTest, RevealsOneLetterPerIntervalAndFadesEachInElevenFrames)
{
    Text t;
    t.Initialize();
    for (int i = 0; i < 10; ++i)
        Append(t, "あ");
    g_speed = 2; // 100 ms
    // Released at 100, 200, ... ms after the start; 60 frames a second.
    std::vector<int> releaseFrame(10, -1);
    std::vector<int> opaqueFrame(10, -1);
    for (int frame = 1; frame <= 80; ++frame) {
        g_now = 1000 + static_cast<uint32_t>(frame * 1000 / 60);
        const int before = t.revealedCount;
        t.Update();
        EXPECT_LE(t.revealedCount - before, 1) << "one letter an update at most";
        for (int i = 0; i < 10; ++i) {
            if (releaseFrame[i] < 0 && t.revealedCount > i)
                releaseFrame[i] = frame;
            if (opaqueFrame[i] < 0 && t.GetLetter(static_cast<size_t>(i))->GetAlpha() == 255)
                opaqueFrame[i] = frame;
        }
    }
    for (int i = 0; i < 10; ++i) {
        ASSERT_GE(releaseFrame[i], 0) << i;
        // The frame in which 100·(i+1) ms have passed.
        const int due = ((i + 1) * 100 * 60 + 999) / 1000;
        EXPECT_EQ(releaseFrame[i], due) << i;
        EXPECT_EQ(opaqueFrame[i], releaseFrame[i] + 11) << i; // 24 x 10 = 240, then 255
    }
    // In between, a released letter climbs by 24.
    Text u;
    u.Initialize();
    Append(u, "あ");
    g_now += 1000;
    u.Update(); // released
    EXPECT_EQ(u.GetLetter(0)->GetAlpha(), 0);
    u.Update();
    EXPECT_EQ(u.GetLetter(0)->GetAlpha(), 24);
    EXPECT_FALSE(u.IsRevealed());
}

TEST_F(TextTest, AfterClearTheFirstNewLetterComesAtOnce)
{
    Text t;
    t.Initialize();
    Append(t, "あ");
    t.Update();
    t.Clear();
    EXPECT_EQ(t.revealClock, 0u);
    EXPECT_EQ(t.penX, 0);
    EXPECT_EQ(t.text, "");
    Append(t, "い");
    Append(t, "う");
    g_now += 1;
    t.Update();
    EXPECT_EQ(t.revealedCount, 1);
    g_now += 99;
    t.Update();
    EXPECT_EQ(t.revealedCount, 1);
    g_now += 1;
    t.Update();
    EXPECT_EQ(t.revealedCount, 2);
}

TEST_F(TextTest, OtherSpeedsReleaseEverythingAtOnce)
{
    Text t;
    t.Initialize();
    for (int i = 0; i < 5; ++i)
        Append(t, "あ");
    g_speed = 0;
    int updates = 0;
    while (!t.IsRevealed() && updates < 100) {
        Frame(t);
        ++updates;
        EXPECT_EQ(t.revealedCount, 5);
    }
    EXPECT_EQ(updates, 12); // released in the first, opaque after eleven more
    EXPECT_EQ(t.revealClock, 0u);
    Text empty;
    EXPECT_TRUE(empty.IsRevealed());
}

TEST_F(TextTest, RemovingTheLastLetterStepsThePenBackAndTakesOneCharacter)
{
    Text t;
    t.Initialize();
    Append(t, "A");
    Append(t, "あ");
    const int started = t.GetLetter(1)->x;
    t.RemoveLastLetter();
    EXPECT_EQ(t.text, "A");
    EXPECT_EQ(t.GetLetterCount(), 1u);
    EXPECT_EQ(t.penX, started); // where "あ" started: the advance of "A"

    // A letter the one before was kerned to goes, and so does the kerning:
    // "o" typed again after "T" stands where it stood.
    const int tAlone = static_cast<int>(std::lround(Testing::ShapeLine("メイリオ", 22, U"T").pens.at(1)));
    Text kerned;
    kerned.Initialize();
    Append(kerned, "T");
    Append(kerned, "o");
    const int oAt = kerned.GetLetter(1)->x;
    const int end = kerned.penX;
    EXPECT_LT(oAt, tAlone);
    kerned.RemoveLastLetter();
    EXPECT_EQ(kerned.penX, tAlone);
    EXPECT_EQ(kerned.GetLetter(0)->advance, tAlone);
    Append(kerned, "o");
    EXPECT_EQ(kerned.GetLetter(1)->x, oAt);
    EXPECT_EQ(kerned.penX, end);

    // The letter before the last one ends in a byte that is a lead byte in
    // code page 932 (亜 is 0x88 0x9F): only the last character goes.
    Text u;
    u.Initialize();
    Append(u, "亜");
    Append(u, "A");
    u.RemoveLastLetter();
    EXPECT_EQ(u.text, "亜");
    u.RemoveLastLetter();
    EXPECT_EQ(u.text, "");
    EXPECT_EQ(u.penX, 0);
    u.RemoveLastLetter(); // nothing left: nothing happens
    EXPECT_EQ(u.penX, 0);
}

TEST_F(TextTest, WithoutTheFontFlagEveryLetterIsInMsGothic)
{
    TextTesting::g_fontFlag = 0;
    Text t;
    t.Initialize();
    Append(t, "あ");
    EXPECT_EQ(t.GetLetter(0)->GetHeight(), 31); // MS Gothic's line, not Meiryo's 48
    std::string face;
    int size = 0;
    TextLetter::ResolveFont("メイリオ22", face, size);
    EXPECT_EQ(face, "ＭＳ ゴシック");
    EXPECT_EQ(size, 22);
}

TEST_F(TextTest, ColourCentringAndSettingsFonts)
{
    Text t;
    t.Initialize();
    Setting::SettingFont font;
    font.Name = "メイリオ";
    font.Size = 22;
    font.ForeColor = static_cast<int32_t>(0xFF336699u);
    t.SetText("あい", font);
    ASSERT_EQ(t.GetLetterCount(), 2u);
    EXPECT_EQ(t.GetLetter(0)->board->quad->colorTopLeft, 0xFF336699u); // the tint is a vertex colour
    t.SetColor(0x80FF0000u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& q = *t.GetLetter(i)->board->quad;
        EXPECT_EQ(q.colorTopLeft, 0x80FF0000u);
        EXPECT_EQ(q.colorBottomRight, 0x80FF0000u);
        EXPECT_EQ(q.useColorAlpha, 0);
        EXPECT_EQ(q.alpha, 255);
    }
    const int w = t.GetWidth(); // 26 + 34
    EXPECT_EQ(w, 60);
    t.CenterHorizontally();
    EXPECT_EQ(t.GetLetter(0)->x, -30);
    EXPECT_EQ(t.GetLetter(1)->x, -4);
}

TEST_F(TextTest, APageShownAgainIsNotRasterisedAgain)
{
    auto& rasterizer = Platform::GlyphRasterizer::Get();
    Text t;
    t.Initialize();
    Set(t, "吾輩は猫である。");
    const uint64_t afterFirst = rasterizer.RenderCount();
    t.Clear();
    Set(t, "吾輩は猫である。");
    EXPECT_EQ(rasterizer.RenderCount(), afterFirst);
    // The same letters in another tint share the cells too...
    Text tinted;
    tinted.SetText("吾輩", kSpec, 0xFF00FF00, 1, 1, 0xFFFFFF, 0x000000, 0x202020);
    EXPECT_EQ(rasterizer.RenderCount(), afterFirst);
    EXPECT_EQ(tinted.GetLetter(0)->board->texture, t.GetLetter(0)->board->texture);
    // ...but another fore colour is another cell.
    tinted.SetText("吾", kSpec, 0xFFFFFFFF, 1, 1, 0xFF0000, 0x000000, 0x202020);
    EXPECT_EQ(rasterizer.RenderCount(), afterFirst + 1);
}

TEST_F(TextTest, BrokenInputGivesSensibleLetters)
{
    Testing::LogCapture log;
    Text t;
    t.Initialize();
    // No size in the font string: the body size, reported once.
    Append(t, "あ", "メイリオ");
    Append(t, "い", "メイリオ");
    EXPECT_EQ(t.GetLetter(0)->GetWidth(), 34);
    EXPECT_EQ(log.Messages().size(), 1u);
    // An absurd size is limited, and reported.
    Append(t, "う", "メイリオ500");
    EXPECT_LT(t.GetLetter(2)->GetWidth(), 400);
    EXPECT_TRUE(log.Contains("メイリオ500"));
    // An unknown face still draws, in the fallback font.
    Append(t, "え", "No Such Face22");
    EXPECT_EQ(t.GetLetter(3)->GetWidth(), 34);
    // Decoded broken Shift-JIS: replacement characters are letters.
    Set(t, "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(t.GetLetterCount(), 6u);
}

TEST_F(TextTest, AHundredThousandLetterLineNeitherHangsNorCrashes)
{
    std::string line;
    for (int i = 0; i < 100000; ++i)
        line += (i % 3 == 0) ? "あ" : (i % 3 == 1 ? "<" : "A");
    const auto start = std::chrono::steady_clock::now();
    Text t;
    t.Initialize();
    Set(t, line);
    EXPECT_EQ(t.GetLetterCount(), 100000u);
    t.Clear();
    // A 100,000-character tag is one letter of a plain text.
    Set(t, "<" + std::string(100000, 'a') + ">");
    EXPECT_EQ(t.GetLetterCount(), 1u);
    t.Clear();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(90));
}

TEST_F(TextTest, SpeedAndFontFlagComeFromThePreference)
{
    Text::SetMessageSpeedSource(nullptr);
    TextLetter::SetFontFlagSource(nullptr);
    EXPECT_EQ(Text::MessageSpeed(), 2); // no preference yet: its default
    Variable::Preference preference;
    preference.messagespeed = 3;
    EXPECT_EQ(Text::MessageSpeed(), 3);
    EXPECT_EQ(TextLetter::FontFlag(), preference.GetDefaultFontFlag());
    EXPECT_EQ(TextLetter::FontFlag(), 1); // "メイリオ" exists through its alias
}

namespace {

// A text with a sound manager on the engine's clock and a short letter sound
// ("a_tick", 20 ms, in the voice folder of its first letter).
class TextSoundTest : public TextTesting::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        files = std::make_unique<IO::FileManager>(game.Str() + "/");
        const auto path = game.Write("Resource/Voice01/a_tick.ogg", "");
        ASSERT_TRUE(Platform::VorbisEncoder::EncodeToFile(path.string(), 1, 44100, std::vector<int16_t>(882, 4000), {}));
        sound = Testing::MakeManualSoundManager();
    }
    void TearDown() override
    {
        sound.reset();
        files.reset();
        TextFixture::TearDown();
    }

    // Runs frames until every letter is revealed (at most 200) and counts the
    // reveals that started the letter sound. Each tick ends long before the
    // next letter, so a sound playing after a reveal was started by it.
    int RevealCountingPlays(Text& t)
    {
        int plays = 0;
        for (int i = 0; i < 200 && t.revealedCount < static_cast<int>(t.GetLetterCount()); ++i) {
            const int before = t.revealedCount;
            const bool wasStopped = sound->IsStopped("a_tick");
            Frame(t);
            if (t.revealedCount != before && wasStopped && !sound->IsStopped("a_tick"))
                ++plays;
            sound->Pump(); // the frame's 17 ms of sound
        }
        return plays;
    }

    Testing::TempDir game;
    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Audio::SoundManager> sound;
};

} // namespace

TEST_F(TextSoundTest, EveryRevealedLetterPlaysTheLetterSound)
{
    Text t;
    t.Initialize();
    t.SetLetterSound("a_tick");
    ASSERT_TRUE(sound->Exists("a_tick"));
    for (const char* letter : {"あ", "い", "う", "え", "お"})
        Append(t, letter);
    EXPECT_TRUE(sound->IsStopped("a_tick")); // adding letters plays nothing
    EXPECT_EQ(RevealCountingPlays(t), 5);
    t.Finalize();
}

TEST_F(TextSoundTest, AFinalizedTextForgetsItsLetterSound)
{
    Text t;
    t.Initialize();
    t.SetLetterSound("a_tick");
    t.Finalize();
    EXPECT_FALSE(sound->Exists("a_tick"));
    EXPECT_TRUE(t.letterSound.empty());
    // The text is used again with the same sound: it is loaded anew and
    // every letter plays it.
    t.Initialize();
    t.SetLetterSound("a_tick");
    EXPECT_TRUE(sound->Exists("a_tick"));
    Append(t, "か");
    Append(t, "き");
    EXPECT_EQ(RevealCountingPlays(t), 2);
    t.Finalize();
}

namespace {

// Letters per line of a text, in the order the lines were filled.
std::vector<int> Lines(const Text& t)
{
    std::vector<int> lines;
    int last = 0;
    for (size_t i = 0; i < t.GetLetterCount(); ++i) {
        const TextLetter& l = *t.GetLetter(i);
        const int line = t.vertical != 0 ? l.x : l.y;
        if (lines.empty() || line != last)
            lines.push_back(0);
        ++lines.back();
        last = line;
    }
    return lines;
}

} // namespace

// Lines wrap at the extent in either writing direction: "あ" advances 26
// across and 45 down, so an extent of 5 letters' advance holds five.
TEST_F(TextTest, LinesWrapAtTheExtentTheJapaneseWay)
{
    struct Case {
        const char* what;
        int vertical;
        std::string text;
        std::vector<int> lines;
        // The place along the line of the last letter, in advances of "あ".
        int lastAt;
    } cases[] = {
        {"five fit, the sixth wraps", 0, "ああああああ", {5, 1}, 0},
        {"down a column as across a line", 1, "ああああああ", {5, 1}, 0},
        {"closing punctuation hangs", 0, "あああああ。」い", {7, 1}, 0},
        {"small kana hang", 1, "あああああっい", {6, 1}, 0},
        {"an opening bracket goes down with its letter", 0, "ああああ「い」", {4, 3}, 2},
        {"the indent of blanks and an opening bracket is kept", 0, "　「ああああいう」", {5, 4}, 5},
        {"a writer's break starts again at the edge", 0, "　ああああいう<br>ああ", {5, 2, 2}, 1},
        {"an indent of over half the line is none", 0, "　　　ああいう", {5, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text t;
        t.Initialize();
        t.vertical = c.vertical;
        const int advance = c.vertical != 0 ? 45 : 26;
        t.wrapExtent = 5 * advance;
        t.letterSpacing = c.vertical != 0 ? -3 : -8;
        Set(t, c.text);
        EXPECT_EQ(Lines(t), c.lines);
        const TextLetter& last = *t.GetLastLetter();
        EXPECT_EQ(c.vertical != 0 ? last.y : last.x, c.lastAt * advance);
    }
}

// Words of one-byte letters break at their spaces: in a fixed-width face a
// one-byte letter takes 13 pixels, so an extent of 130 holds ten. A space at
// the edge stays at the end of its line; a word that began its line is cut.
TEST_F(TextTest, LatinWordsBreakAtTheirSpaces)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> lines;
        int lastAt;
    } cases[] = {
        {"the word after a full line", "this is a test.", {10, 5}, 52},
        {"a word crossing the edge goes down whole", "hello worlds", {6, 6}, 65},
        {"spaces at the edge stay on their line", "abcdefghi  jk", {11, 2}, 13},
        {"a word longer than the line is cut", "abcdefghijklmno", {10, 5}, 52},
        {"a Latin name after Japanese", "ああああAlexa", {4, 5}, 52},
        {"numbers are words too", "ああ 12345678", {3, 8}, 91},
        {"Japanese keeps breaking anywhere", "あああああい", {5, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text t;
        t.Initialize();
        t.wrapExtent = 130;
        Set(t, c.text, "ＭＳ ゴシック22");
        EXPECT_EQ(Lines(t), c.lines);
        EXPECT_EQ(t.GetLastLetter()->x, c.lastAt);
    }
}

// A run kept together (a ruby's base) goes to the next line whole, unless
// it began its line.
TEST_F(TextTest, AnUnbrokenRunWrapsWhole)
{
    Text t;
    t.Initialize();
    t.wrapExtent = 5 * 26;
    for (int k = 0; k < 4; ++k)
        Append(t, "あ");
    t.BeginUnbroken();
    Append(t, "漢");
    Append(t, "字");
    t.EndUnbroken();
    Append(t, "だ");
    EXPECT_EQ(Lines(t), (std::vector<int>{4, 3}));
    EXPECT_EQ(t.GetLetter(4)->x, 0);
    EXPECT_EQ(t.GetLetter(5)->x, 26);
    EXPECT_EQ(t.GetLetter(6)->x, 52);

    // An opening bracket before the run goes down with it.
    Text bracketed;
    bracketed.Initialize();
    bracketed.wrapExtent = 5 * 26;
    for (const char* letter : {"あ", "あ", "あ", "「"})
        Append(bracketed, letter);
    bracketed.BeginUnbroken();
    Append(bracketed, "漢");
    Append(bracketed, "字");
    bracketed.EndUnbroken();
    EXPECT_EQ(Lines(bracketed), (std::vector<int>{3, 3}));
    EXPECT_EQ(bracketed.GetLetter(3)->x, 0);
    EXPECT_EQ(bracketed.GetLetter(5)->x, 52);

    Text whole;
    whole.Initialize();
    whole.wrapExtent = 2 * 26;
    whole.BeginUnbroken();
    for (int k = 0; k < 3; ++k)
        Append(whole, "あ");
    whole.EndUnbroken();
    EXPECT_EQ(Lines(whole), (std::vector<int>{2, 1}));
}

TEST_F(TextTest, TheExtentMirrorsTheTextsMarginInItsFrame)
{
    EXPECT_EQ(Text::ExtentInside(12, 1000, 200), 624);
    EXPECT_EQ(Text::ExtentInside(0, 900, 120), 660);
    EXPECT_EQ(Text::ExtentInside(0, 100, 60), 0) << "no room left";
    EXPECT_EQ(Text::ExtentInside(380, 90, 60), 0) << "text before the frame";
    EXPECT_EQ(Text::ExtentInside(0, 20, 36), 0) << "text after the frame";
    EXPECT_EQ(Text::ExtentInside(0, 0, 0), 0);
    EXPECT_EQ(Text::ExtentInside(-2000000000, 2000000000, -1000000000), 0);
    EXPECT_EQ(Text::ExtentInside(-2000000000, 2000000000, 2000000000), 0);
}

// A text cut to its room keeps what it shows: the lines that fit, the mark
// at the end of the last, measured in the style it is drawn in and kept
// inside the extent, and a markup text of just those letters.
TEST_F(TextTest, ClippingToTheRoomLeavesTheTextAsItIsShown)
{
    struct Case {
        const char* what;
        std::string markSpec;
        std::string text;
        size_t letters;
    } cases[] = {
        {"a mark of the text's own size takes one letter's place", kSpec, "あいう<br>えおか<lt>…", 8},
        {"a larger mark takes three", "メイリオ40", "あいう<br>えお…", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text t;
        t.Initialize();
        t.wrapExtent = 5 * 26;
        Set(t, "あいう<br>えおか<lt>くけこさ<br>し");
        ASSERT_EQ(t.GetLetterCount(), 12u);
        EXPECT_TRUE(t.ClipToRoom(60, "…", c.markSpec, 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0x000000, 0x202020));
        ASSERT_EQ(t.GetLetterCount(), c.letters);
        EXPECT_EQ(t.text, c.text);
        const TextLetter& mark = *t.GetLastLetter();
        EXPECT_EQ(mark.shown, "…");
        EXPECT_EQ(mark.y, 30);
        EXPECT_LE(mark.x + mark.advance, t.wrapExtent);
        EXPECT_EQ(t.penX, mark.x + mark.advance);
        EXPECT_EQ(mark.advance, TextLetter::Measure(mark.size, "…", mark.face).width - 8);
        // The text goes on from its mark as from any letter on that line.
        Append(t, "す");
        EXPECT_EQ(t.GetLastLetter()->y, 60);
        EXPECT_EQ(t.GetLastLetter()->x, 0);
    }
}

// A page's "<" is written into its markup as a tag of its own and shown
// again as "<", never as the start of a tag that swallows what follows.
TEST_F(TextTest, ALessThanSignSurvivesThePagesMarkup)
{
    Text page;
    page.Initialize();
    for (const std::string letter : {"1", "<", "2", ">"})
        Append(page, letter);
    page.NewLine();
    Append(page, "<");
    EXPECT_EQ(page.text, "1<lt>2><lt>");
    Text again;
    again.Initialize();
    Set(again, "1<lt>2><br><lt>x>");
    EXPECT_EQ(again.GetLetterCount(), 7u);
    EXPECT_EQ(Pixels(again.GetLetter(1)->board->texture->GetDeviceTexture()),
              Pixels(page.GetLetter(1)->board->texture->GetDeviceTexture()));
}
