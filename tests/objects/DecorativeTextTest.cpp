#include <gtest/gtest.h>

#include <memory>

#include "graphics/TextureBoard.h"
#include "objects/DecorativeText.h"
#include "tests/objects/TextFixture.h"

using Objects::DecorativeText;
using Objects::Ruby;
using TextTesting::g_now;

namespace {

class DecorativeTextTest : public TextTesting::TextFixture {
protected:
    static void Set(DecorativeText& t, const std::string& text)
    {
        t.SetText(text, "メイリオ22", 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0, 0);
    }
};

// "かんじ" in the ruby size: 12 points are a 16-pixel em, a 19-pixel cell and
// an 11-pixel advance.
constexpr int kReadingPen = 33;

} // namespace

TEST_F(DecorativeTextTest, MarkupCentresTheReadingOverItsBaseLetters)
{
    DecorativeText t;
    t.Initialize();
    t.x = 100;
    t.y = 200;
    Set(t, "今日は<ruby value=\"かんじ\">漢字</ruby>です");
    ASSERT_EQ(t.GetLetterCount(), 7u); // the tags draw nothing
    ASSERT_EQ(t.rubies.size(), 1u);
    const Ruby& r = *t.rubies[0];
    EXPECT_EQ(r.firstBaseIndex, 3);
    EXPECT_EQ(r.laidOut, 1);
    EXPECT_EQ(t.rubyOpen, 0);
    ASSERT_EQ(r.reading.GetLetterCount(), 3u);
    EXPECT_EQ(r.reading.penX, kReadingPen);
    EXPECT_EQ(r.reading.GetLetter(0)->GetHeight(), 26);
    // Base from x 78 over 52 pixels; the reading 10 pixels above the line.
    EXPECT_EQ(r.GetX(), 100 + 78 + (52 - kReadingPen) / 2);
    EXPECT_EQ(r.GetY(), 200 - 10);
    // Shown with their base, at once.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(r.reading.GetLetter(i)->GetAlpha(), 255);
}

TEST_F(DecorativeTextTest, MarkupEdgeCases)
{
    DecorativeText t;
    t.Initialize();
    // Two "value" attributes: the first wins.
    Set(t, "<ruby value=\"いち\" value=\"に\">一</ruby>");
    ASSERT_EQ(t.rubies.size(), 1u);
    EXPECT_EQ(t.rubies[0]->readingCharacters, (std::vector<std::string>{"い", "ち"}));
    t.Clear();
    EXPECT_TRUE(t.rubies.empty());
    // No value: no ruby; a stray closing tag: nothing; no base: an empty
    // base, the reading still placed where the ruby began.
    Set(t, "<ruby>あ</ruby><ruby value=\"よ\"></ruby>");
    ASSERT_EQ(t.rubies.size(), 1u);
    EXPECT_EQ(t.GetLetterCount(), 1u);
    EXPECT_EQ(t.rubies[0]->GetX(), 26 + (0 - 11) / 2);
    // A ruby left open at the end of the text stays unplaced and undrawn.
    t.Clear();
    Set(t, "<ruby value=\"よ\">あ");
    EXPECT_EQ(t.rubyOpen, 1);
    EXPECT_EQ(t.rubies[0]->laidOut, 0);
    EXPECT_EQ(t.rubies[0]->reading.GetLetterCount(), 0u);
}

TEST_F(DecorativeTextTest, EndRubyAppendsTheGatheredBaseAndPlacesTheReading)
{
    DecorativeText t;
    t.Initialize();
    t.PushColor(0xFFFFEEDD);
    t.AppendLetter("は", t.fontSpec, 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0, 0);
    t.BeginRuby("かんじ");
    EXPECT_EQ(t.rubyOpen, 1);
    t.GetLastRuby()->baseCharacters = {"漢", "字"};
    t.EndRuby();
    EXPECT_EQ(t.rubyOpen, 0);
    ASSERT_EQ(t.GetLetterCount(), 3u);
    EXPECT_EQ(t.text, "は漢字");
    EXPECT_EQ(t.GetLetter(1)->GetAlpha(), 0); // hidden, revealed like the rest
    EXPECT_EQ(t.GetLetter(1)->board->quad->colorTopLeft, 0xFFFFEEDDu);
    const Ruby& r = *t.GetLastRuby();
    EXPECT_EQ(r.GetX(), 26 + (52 - kReadingPen) / 2);
    EXPECT_EQ(r.GetY(), -10);
    EXPECT_EQ(r.reading.GetLetter(0)->board->quad->colorTopLeft, 0xFFFFEEDDu);
    t.EndRuby(); // nothing open: nothing
    EXPECT_EQ(t.GetLetterCount(), 3u);
}

TEST_F(DecorativeTextTest, ScenarioRubyIsPlacedAsTheScriptCommandPlacesIt)
{
    DecorativeText t;
    t.Initialize();
    t.x = 120.9f;
    t.y = 400.6f;
    t.AppendLetter("は", "メイリオ22", 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0, 0);
    auto ruby = std::make_unique<Ruby>();
    ruby->readingCharacters = {"か", "ん", "じ"};
    ruby->firstBaseIndex = 1;
    ruby->baseCharacters = {"漢", "字"};
    t.AddRuby(std::move(ruby));
    std::vector<size_t> seen;
    t.EndScenarioRuby("メイリオ22", 0xFF00FF00, 0x000000, 0x111111, [&](size_t index) { seen.push_back(index); });
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2}));
    const Ruby& r = *t.GetLastRuby();
    EXPECT_TRUE(r.baseCharacters.empty());
    // x = (base advance - reading pen) / 2 + body x (truncated) + noted pen x;
    // y = body y (truncated) + noted pen y - 8.
    EXPECT_EQ(r.GetX(), (52 - kReadingPen) / 2 + 120 + 26);
    EXPECT_EQ(r.GetY(), 400 + 0 - 8);
    EXPECT_EQ(r.laidOut, 1);
    // The reading is in the script font's face at 12.
    EXPECT_EQ(r.reading.GetLetter(0)->GetWidth(), 19);

    // Vertical writing: two thirds of the body width to the right of the pen.
    DecorativeText v;
    v.Initialize();
    v.vertical = 1;
    v.x = 500;
    v.y = 100;
    auto vr = std::make_unique<Ruby>();
    vr->readingCharacters = {"か"};
    vr->baseCharacters = {"漢"};
    v.AddRuby(std::move(vr));
    EXPECT_EQ(v.GetLastRuby()->reading.vertical, 1);
    v.EndScenarioRuby("メイリオ22", 0xFFFFFFFF, 0, 0);
    // Base advance measured on the pen's x (0 here); the reading's pen y is 26 - 3.
    EXPECT_EQ(v.GetLastRuby()->GetX(), 500 + 0 + 34 / 3 * 2);
    EXPECT_EQ(v.GetLastRuby()->GetY(), 100 + 0 - (0 - 23) / 6);
}

TEST_F(DecorativeTextTest, ReadingsWaitForTheRevealToReachTheirBase)
{
    DecorativeText t;
    t.Initialize();
    for (const char* c : {"あ", "い"})
        t.AppendLetter(c, t.fontSpec, 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0, 0);
    t.BeginRuby("かん");
    t.GetLastRuby()->baseCharacters = {"漢"};
    t.EndRuby();
    const Ruby& r = *t.GetLastRuby();
    EXPECT_EQ(r.firstBaseIndex, 2);
    int readingStart = -1;
    for (int frame = 1; frame <= 40; ++frame) {
        g_now += 17;
        t.Update();
        if (r.reading.revealedCount > 0 && readingStart < 0) {
            readingStart = frame;
            EXPECT_GE(t.revealedCount, 2) << "not before the reveal reaches the base";
        }
    }
    ASSERT_GT(readingStart, 0);
    EXPECT_EQ(r.reading.revealedCount, 2); // one per interval once started
}

TEST_F(DecorativeTextTest, RevealAllCompletesThePageAndIsIdempotent)
{
    DecorativeText t;
    t.Initialize();
    t.AppendLetter("あ", t.fontSpec, 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0, 0);
    t.BeginRuby("かん");
    t.GetLastRuby()->baseCharacters = {"漢"};
    t.EndRuby();
    EXPECT_FALSE(t.IsRevealed());
    t.RevealAll();
    EXPECT_TRUE(t.IsRevealed());
    EXPECT_EQ(t.revealedCount, 2);
    for (const auto& l : t.GetLastRuby()->reading.letters)
        EXPECT_EQ(l->GetAlpha(), 255);
    const uint32_t clock = t.revealClock;
    t.RevealAll();
    EXPECT_EQ(t.revealClock, clock);
    EXPECT_EQ(t.revealedCount, 2);
}

TEST_F(DecorativeTextTest, ColourStackKeepsItsFloor)
{
    DecorativeText t;
    t.Initialize();
    EXPECT_EQ(t.fontSpec, "メイリオ22");
    t.PushColor(0xFFFFFFFF);
    t.PushColor(0xFFFF0000);
    EXPECT_EQ(t.CurrentColor(), 0xFFFF0000u);
    t.PopColor();
    EXPECT_EQ(t.CurrentColor(), 0xFFFFFFFFu);
    t.PopColor(); // the settings colour goes, but the letters keep it
    t.PopColor(); // and a stray pop changes nothing
    EXPECT_TRUE(t.colorStack.empty());
    EXPECT_EQ(t.CurrentColor(), 0xFFFFFFFFu);
    t.PushColor(0xFF00FF00);
    t.BeginRuby("あ");
    t.GetLastRuby()->baseCharacters = {"亜"};
    t.EndRuby();
    EXPECT_EQ(t.GetLetter(0)->board->quad->colorTopLeft, 0xFF00FF00u);
    // Initialize recolours existing letters to transparent white.
    t.Initialize();
    EXPECT_EQ(t.GetLetter(0)->board->quad->colorTopLeft, 0x00FFFFFFu);
    t.Finalize();
    EXPECT_EQ(t.GetLetterCount(), 0u);
    EXPECT_TRUE(t.colorStack.empty());
    EXPECT_TRUE(t.rubies.empty());
}
