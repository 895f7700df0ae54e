/*
 * Tests the screen-wide flash effects: the colour and white flashes, poison, the red blink, and
 * the recollection, with and without their pictures. ColorFlashEffect::ParseColor is checked on
 * its own. The other tests place effects through the catalogue fixture, step them one update at a
 * time, and read back board alphas, layers, effect counts, log text and composited frames.
 * Pictures() must run before poison, blink or recollection are placed if they are to get boards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects/catalogue/ColorFlashEffect.h"
#include "effects/catalogue/MemoryEffect.h"
#include "effects/catalogue/PoisonEffect.h"
#include "effects/catalogue/RedBlinkEffect.h"
#include "effects/catalogue/WhiteFlashEffect.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using namespace Effects;

namespace {

class ScreenFlashTest : public CatalogueFixture {
protected:
    // The pictures of the poison, the red blink and the recollection.
    void Pictures()
    {
        Solid("Effect/毒/poison.png", 64, 64, 0xFF00C000u);
        Solid("Effect/赤く点滅/effect_red.png", 16, 16, 0xFFFF0000u);
        // The base carries its column in red and its row in green, in
        // quarters of the picture, so the middle quarter is known.
        WritePicture("Effect/回想/Kaisou_base.png", 64, 64,
                     [](int x, int y) { return 0xFF000000u | uint32_t(x / 16 * 60) << 16 | uint32_t(y / 16 * 60) << 8; });
        Solid("Effect/回想/Kaisou_waku.png", 32, 32, 0xFF0000FFu);
    }
};

} // namespace

TEST(ColorFlashParse, ReadsDigitsNamesAndFallsBackToWhite)
{
    struct Case {
        const char* text;
        uint32_t colour;
        bool valid;
    };
    // Six hex digits in either case, a known name, a 0x prefix, or empty text (white) count as
    // valid. Malformed text is flagged invalid, yet the colour can keep what was read: 12zzzz
    // gives 0xFF000012.
    const std::vector<Case> cases = {
        {"ff0000", 0xFFFF0000u, true},  {"FF0000", 0xFFFF0000u, true}, {"赤", 0xFFFF0000u, true},
        {"", 0xFFFFFFFFu, true},        {"ff00", 0xFFFFFFFFu, false},  {"12zzzz", 0xFF000012u, false},
        {"0x00ff", 0xFF0000FFu, true},  {" fffff", 0xFF0FFFFFu, false}, {"黒", 0xFF000000u, true},
        // Words outside ASCII go to the names, six bytes or not: an unknown
        // one is white, never read as digits.
        {"ピンク", 0xFFFFFFFFu, false}, {"水色", 0xFFFFFFFFu, false},  {"水", 0xFF00FFFFu, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from the opposite of the expected flag proves ParseColor writes it.
        bool valid = !c.valid;
        EXPECT_EQ(ColorFlashEffect::ParseColor(c.text, &valid), c.colour);
        EXPECT_EQ(valid, c.valid);
    }
}

TEST_F(ScreenFlashTest, FlashesRiseAndFallInEightUpdates)
{
    for (const char* name : {ColorFlashEffect::RegisteredName, WhiteFlashEffect::RegisteredName}) {
        SCOPED_TRACE(name);
        const size_t before = manager->GetBoardCount();
        auto* flash = static_cast<ColorFlashEffect*>(Place(name, "緑"));
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(Alpha(flash->board), 0);
        EXPECT_EQ(flash->board->GetWidth(), kGameWidth);
        EXPECT_EQ(flash->board->GetHeight(), kGameHeight);
        // Alpha climbs 80 per update and is capped at 255 on the fourth, then falls 80 per update;
        // the eighth would go below zero.
        const std::vector<int> alphas = {80, 160, 240, 255, 175, 95, 15};
        for (size_t i = 0; i < alphas.size(); ++i) {
            Step();
            EXPECT_EQ(Alpha(flash->board), alphas[i]) << "update " << i + 1;
            ASSERT_EQ(EffectCount(), 1u);
        }
        Step(); // the 8th reaches 0 and removes it
        EXPECT_EQ(EffectCount(), 0u);
        EXPECT_EQ(manager->GetBoardCount(), before);
    }
    // Layers are read from default-constructed effects, without placing them.
    EXPECT_EQ(ColorFlashEffect().GetLayer(), 24);
    EXPECT_EQ(WhiteFlashEffect().GetLayer(), 2);
}

TEST_F(ScreenFlashTest, ARedFlashBlendsOverTheScreen)
{
    Testing::LogCapture log;
    ASSERT_NE(Place(ColorFlashEffect::RegisteredName, "赤"), nullptr);
    Step();
    const Testing::Picture frame = DrawnFrame(0xFF204080u);
    // Red at 160 over the background.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {512, 300}, {1023, 575}}) {
        // Each channel is red (255, 0, 0) at alpha 160, the value after one update, blended over
        // the background; checked at two corners and the middle.
        EXPECT_EQ(Red(frame.At(x, y)), Over(255, 0x20, 160));
        EXPECT_EQ(Green(frame.At(x, y)), Over(0, 0x40, 160));
        EXPECT_EQ(Blue(frame.At(x, y)), Over(0, 0x80, 160));
    }
    EXPECT_TRUE(log.Messages().empty()) << log.All();
}

TEST_F(ScreenFlashTest, AColourThatNamesNothingFlashesWhiteAndIsLoggedOnce)
{
    Testing::LogCapture log;
    auto* flash = static_cast<ColorFlashEffect*>(Place(ColorFlashEffect::RegisteredName, "ピンク"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->board->quad->colorTopLeft, 0xFFFFFFFFu);
    // An unknown name is logged once, with the text as given, and the flash still runs in white.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"画面色フラッシュ：色の指定が不正です。(ピンク)"});
}

TEST_F(ScreenFlashTest, PoisonStartsOpaqueAndFadesOutOnUpdate27)
{
    Pictures();
    auto* poison = static_cast<PoisonEffect*>(Place(PoisonEffect::RegisteredName));
    ASSERT_NE(poison, nullptr);
    // Poison holds 255 through the first update and drops 10 per update after: 245 after two
    // updates, 5 after twenty-six, and the 27th removes it.
    EXPECT_EQ(Alpha(poison->board), 255);
    Step();
    EXPECT_EQ(Alpha(poison->board), 255);
    Step();
    EXPECT_EQ(Alpha(poison->board), 245);
    Steps(24);
    EXPECT_EQ(Alpha(poison->board), 5);
    EXPECT_EQ(EffectCount(), 1u);
    Step();
    EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(ScreenFlashTest, RedBlinkPeaksAtHalfRestsAndRisesAgain)
{
    Pictures();
    auto* blink = static_cast<RedBlinkEffect*>(Place(RedBlinkEffect::RegisteredName));
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->board->scale, 2.0f);
    EXPECT_EQ(blink->board->x, 256);
    struct At {
        int update;
        int alpha;
    };
    // Counts the updates already run, so each row steps only the difference.
    int done = 0;
    // Rises 4 per update to 128 at update 32, falls 4 per update to 0 by update 64, stays 0
    // through update 74, then rises again: 4 at 75 and 128 at 106.
    for (const At& at : std::vector<At>{{1, 4}, {31, 124}, {32, 128}, {33, 124}, {64, 0}, {74, 0}, {75, 4}, {106, 128}}) {
        Steps(at.update - done);
        done = at.update;
        EXPECT_EQ(Alpha(blink->board), at.alpha) << "update " << at.update;
    }
    EXPECT_FALSE(blink->IsFinished());
}

TEST_F(ScreenFlashTest, RecollectionShowsTheMiddleOfItsBaseUnderItsFrame)
{
    Pictures();
    auto* memory = static_cast<MemoryEffect*>(Place(MemoryEffect::RegisteredName));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(Alpha(memory->baseBoard), 128);
    EXPECT_EQ(Alpha(memory->frameBoard), 128);
    const Testing::Picture frame = DrawOnly(0xFF000000u);
    // The middle quarter of the base (columns and rows 24..39 of 64, its
    // quarters 1 and 2) fills the screen; the frame's blue over it, both at
    // 128.
    const auto expect = [&](int x, int y, int baseRed, int baseGreen) {
        const uint32_t c = frame.At(x, y);
        // Base at 128 over black, then the blue frame at 128 over that result; the frame adds no
        // red or green.
        EXPECT_EQ(Red(c), Over(0, Over(baseRed, 0, 128), 128)) << x << "," << y;
        EXPECT_EQ(Green(c), Over(0, Over(baseGreen, 0, 128), 128)) << x << "," << y;
        EXPECT_EQ(Blue(c), Over(255, 0, 128)) << x << "," << y;
    };
    // The left and top of the screen show base quarter 1 (value 60), and the right and bottom show
    // quarter 2 (value 120).
    expect(100, 100, 60, 60);
    expect(900, 100, 120, 60);
    expect(900, 500, 120, 120);
    // The frame swings: 255 after 127 updates, down to 64 and back up.
    Steps(127);
    EXPECT_EQ(Alpha(memory->frameBoard), 255);
    // 255 − 191 = 64: the frame falls one per update and turns at 64.
    Steps(191);
    EXPECT_EQ(Alpha(memory->frameBoard), 64);
    Step();
    EXPECT_EQ(Alpha(memory->frameBoard), 65);
    EXPECT_EQ(Alpha(memory->baseBoard), 128);
}

TEST_F(ScreenFlashTest, DreamRecollectionHidesItsBase)
{
    Pictures();
    Testing::LogCapture log;
    auto* dream = static_cast<MemoryEffect*>(Place(MemoryEffect::RegisteredName, "夢"));
    ASSERT_NE(dream, nullptr);
    // The dream argument fades the base to 0 within 300 updates.
    Steps(300);
    EXPECT_EQ(Alpha(dream->baseBoard), 0);
    // An unrecognised argument is logged and runs as the plain recollection, with its base at 128.
    // The log holds only that one message, so 夢 is accepted without one.
    auto* other = static_cast<MemoryEffect*>(Place(MemoryEffect::RegisteredName, "現"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Alpha(other->baseBoard), 128);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"回想：夢を指定するか、空にしてください。(現)"});
}

TEST_F(ScreenFlashTest, WithoutPicturesNothingIsDrawnAndTheEndsStay)
{
    const size_t before = manager->GetBoardCount();
    auto* poison = static_cast<PoisonEffect*>(Place(PoisonEffect::RegisteredName));
    auto* blink = static_cast<RedBlinkEffect*>(Place(RedBlinkEffect::RegisteredName));
    auto* memory = static_cast<MemoryEffect*>(Place(MemoryEffect::RegisteredName));
    ASSERT_TRUE(poison && blink && memory);
    // With no pictures on disk, none of the three makes a board, yet each is still placed.
    EXPECT_EQ(manager->GetBoardCount(), before);
    const Testing::Picture frame = DrawnFrame(0xFF123456u);
    EXPECT_EQ(frame.Rgb(512, 288), 0x123456u);
    Steps(25);
    // Poison keeps counting its alpha without a board and reaches 5 as in the drawn case.
    EXPECT_EQ(poison->alpha, 5);
    EXPECT_EQ(EffectCount(), 3u);
    Step(); // update 27
    EXPECT_EQ(EffectCount(), 2u);
    // The blink keeps counting too, at 4 per update: 108 at update 27.
    EXPECT_EQ(blink->alpha, 108.0f);
    EXPECT_FALSE(memory->frameBoard);
}
