/*
 * Tests four lighting effects on the current scene. The background fade drives the alpha and fade
 * state of backgrounds, but only in a scenario scene. The lamps read their rows from the game
 * database's andon table, and the sky and lightning effects run timed alpha cycles over their
 * boards. Each test places the effect through the fixture, advances it one update at a time and
 * checks alphas, board fields, drawn pixels, log lines and when the effect leaves the scene.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "effects/catalogue/BackgroundFadeEffect.h"
#include "effects/catalogue/BgLampEffect.h"
#include "effects/catalogue/ShiningSkyEffect.h"
#include "effects/catalogue/ThunderEffect.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using namespace Effects;
using Objects::Background;

namespace {

class BackgroundLightTest : public CatalogueFixture {
protected:
    // Adds a fully opaque 16 x 16 solid-colour background to the current scene at the given layer
    // and returns it for the test to inspect.
    Background* AddBackground(int layer = 0)
    {
        Solid("Background/bg.png", 16, 16, 0xFF406080u);
        auto* background = new Background();
        EXPECT_TRUE(background->AttachPicture(TextureFolder() + "Background/bg.png"));
        background->alpha = 255;
        scenes.GetCurrentScene()->GetObjectManager().Add(background, layer);
        return background;
    }

};

} // namespace

TEST_F(BackgroundLightTest, BackgroundFadesByKeyword)
{
    ScenarioSceneCurrent();
    struct Case {
        const char* argument;
        int startAlpha;
        int lastUpdate; // the update that ends it
        int endAlpha;
        int endState;
        bool logged;
    };
    // "in" and "out" finish on update 51 and the fast kinds on update 26. An empty argument acts
    // like out_fast, and an unknown one such as "fade" does the same but also logs.
    const std::vector<Case> cases = {
        {"in", 0, 51, 255, Background::FadeNone, false},
        {"out", 255, 51, 0, Background::FadeOutKept, false},
        {"in_fast", 0, 26, 255, Background::FadeNone, false},
        {"out_fast", 255, 26, 0, Background::FadeOutKept, false},
        {"", 255, 26, 0, Background::FadeOutKept, false},
        {"fade", 255, 26, 0, Background::FadeOutKept, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        Testing::LogCapture log;
        Background* background = AddBackground();
        // Whatever the position string, the effect ends up on layer 0, as checked just below.
        auto* fade = static_cast<BackgroundFadeEffect*>(Place(BackgroundFadeEffect::RegisteredName, c.argument, "背景下"));
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->GetLayer(), 0);
        // Placing the effect already sets the background to the case's starting alpha.
        EXPECT_EQ(background->alpha, c.startAlpha);
        // One update short of the end the effect is still present; the next update finishes it.
        Steps(c.lastUpdate - 1);
        EXPECT_EQ(EffectCount(), 1u);
        Step();
        EXPECT_EQ(background->alpha, c.endAlpha);
        EXPECT_EQ(background->fadeState, c.endState);
        EXPECT_EQ(EffectCount(), 0u);
        // Kept at 0, never removed.
        Steps(3);
        EXPECT_TRUE(scenes.GetCurrentScene()->GetObjectManager().Contains(background));
        // Only the unknown argument logs; the argument is given in parentheses at the end of the
        // message.
        EXPECT_EQ(log.Contains("背景フェード：in、out、in_fast、out_fastのいずれかを指定してください。(fade)"), c.logged);
        // The objects are cleared so that the next case adds its background to an empty scene.
        scenes.GetCurrentScene()->GetObjectManager().Clear();
    }
}

TEST_F(BackgroundLightTest, AReplacedBackgroundIsDroppedAndTheNewOneLeftAlone)
{
    ScenarioSceneCurrent();
    Objects::ObjectManager& objects = scenes.GetCurrentScene()->GetObjectManager();
    Background* old = AddBackground();
    ASSERT_NE(Place(BackgroundFadeEffect::RegisteredName, "in", "背景下"), nullptr);
    Steps(10);
    // The old background goes while the effect is still running.
    objects.Remove(old, 0);
    delete old;
    // The new one fades in by itself: the effect neither waits for it nor
    // touches it.
    Background* replacement = AddBackground();
    replacement->alpha = 0;
    replacement->fadeStep = 1;
    replacement->fadeState = Background::FadeIn;
    Step(); // the old one is dropped, and with nothing left to fade the effect goes
    EXPECT_EQ(EffectCount(), 0u);
    // The replacement rose from 0 to 1 by its own fadeStep of 1; the effect neither set its alpha
    // nor changed its step.
    EXPECT_EQ(replacement->alpha, 1);
    EXPECT_EQ(replacement->fadeStep, 1);
}

TEST_F(BackgroundLightTest, ABackgroundDeletedBeforeTheCheckIsNeverRead)
{
    ScenarioSceneCurrent();
    Objects::ObjectManager& objects = scenes.GetCurrentScene()->GetObjectManager();
    Background* background = AddBackground();
    ASSERT_NE(Place(BackgroundFadeEffect::RegisteredName, "in", "背景下"), nullptr);
    Steps(5);
    // After the effect's update and before the check, the background goes
    // and another is built in its place, fading in: only a read through the
    // old address would see it.
    struct Replacer : Objects::Object {
        Objects::ObjectManager* objects = nullptr;
        Background* victim = nullptr;
        void Update() override
        {
            if (victim == nullptr)
                return;
            objects->Remove(victim, 0);
            victim->~Background();
            // Placement new rebuilds the object at the same address, so a pointer the effect still
            // holds compares equal to a different, fading-in background.
            Background* reborn = new (victim) Background();
            reborn->fadeState = Background::FadeIn;
            reborn->fadeStep = 1;
            objects->Add(reborn, 0);
            // Clearing victim makes the swap happen only once.
            victim = nullptr;
        }
    };
    auto* replacer = new Replacer();
    replacer->objects = &objects;
    replacer->victim = background;
    objects.Add(replacer, 1);
    Step();
    // The effect ends instead of taking the rebuilt object for its own background.
    EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(BackgroundLightTest, ALeavingBackgroundIsLeftToGo)
{
    ScenarioSceneCurrent();
    Background* leaving = AddBackground();
    leaving->fadeState = Background::FadeOut;
    // From alpha 200 at 50 an update, the background reaches 0 on the fourth update.
    leaving->fadeStep = 50;
    leaving->alpha = 200;
    ASSERT_NE(Place(BackgroundFadeEffect::RegisteredName, "in", "背景下"), nullptr);
    // Placing an "in" fade leaves a background that is already fading out untouched.
    EXPECT_EQ(leaving->fadeState, Background::FadeOut);
    EXPECT_EQ(leaving->alpha, 200);
    Steps(3);
    EXPECT_EQ(EffectCount(), 1u);
    Step(); // at 0 it is removed, and the effect ends with it
    EXPECT_EQ(EffectCount(), 0u);
    EXPECT_FALSE(scenes.GetCurrentScene()->GetObjectManager().Contains(leaving));
}

TEST_F(BackgroundLightTest, OutsideAScenarioSceneTheFadeDoesNothing)
{
    // No ScenarioSceneCurrent here, so the current scene is not a scenario scene.
    Background* background = AddBackground();
    ASSERT_NE(Place(BackgroundFadeEffect::RegisteredName, "in", "背景下"), nullptr);
    EXPECT_EQ(background->alpha, 255);
    EXPECT_EQ(background->fadeState, Background::FadeNone);
    Step();
    // The effect changed nothing and is gone after one update.
    EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(BackgroundLightTest, LampsFlickerByTheirKindAndTheSteadyOneStays)
{
    Solid("Effect/背景行灯/fire01.png", 40, 40, 0xFFFFFFFFu);
    Solid("Effect/背景行灯/fire02.png", 40, 40, 0xFFFFFFFFu);
    // Columns follow the fixture's table: bgname, picture, x, y, size, reserve, flicker,
    // flickerkind, alpha, red, green, blue. The 'bg_other' row must not be picked up.
    GameDatabase("INSERT INTO andon VALUES ('bg_test', 1, 100, 100, 280, 0, 0, 0, 255, 255, 255, 255);"
                 "INSERT INTO andon VALUES ('bg_test', 2, 300, 100, 140, 0, 1, 1, 255, 200, 100, 50);"
                 "INSERT INTO andon VALUES ('bg_test', 1, 500, 100, 280, 0, 1, 2, 255, 255, 255, 255);"
                 "INSERT INTO andon VALUES ('bg_other', 1, 0, 0, 280, 0, 1, 0, 255, 255, 255, 255);");
    auto* lamps = static_cast<BgLampEffect*>(Place(BgLampEffect::RegisteredName, "bg_test"));
    ASSERT_NE(lamps, nullptr);
    ASSERT_EQ(lamps->lamps.size(), 3u);
    // Flicker 0 makes the first lamp steady.
    EXPECT_EQ(lamps->lamps[0]->phase, BgLampEffect::Steady);
    // Size 140 against 280 gives half scale.
    EXPECT_EQ(lamps->lamps[1]->board->scale, 0.5f);
    // The colour packs alpha 255, red 200, green 100 and blue 50 as 0xFFC86432.
    EXPECT_EQ(lamps->lamps[1]->board->quad->colorTopLeft, 0xFFC86432u);
    EXPECT_EQ(lamps->lamps[1]->board->blendMode, Drawing::TextureBoard::BlendAdd);
    // Each kind's lowest and highest alpha over a long run.
    std::vector<int> low(3, 255), high(3, 0);
    for (int i = 0; i < 400; ++i) {
        Step();
        for (size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], Alpha(lamps->lamps[k]->board));
            high[k] = std::max(high[k], Alpha(lamps->lamps[k]->board));
        }
    }
    // The steady lamp stays at 255, kind 1 dips to 49 and kind 2 to 95.
    EXPECT_EQ(low, (std::vector<int>{255, 49, 95}));
    // From 255 they dim first.
    EXPECT_EQ(high, (std::vector<int>{255, 253, 247}));
    // After the first dip the kinds swing within their own bounds.
    for (size_t k = 1; k < 3; ++k) {
        int top = 0;
        for (int i = 0; i < 200; ++i) {
            Step();
            top = std::max(top, Alpha(lamps->lamps[k]->board));
        }
        EXPECT_EQ(top, k == 1 ? 201 : 151);
    }
    EXPECT_FALSE(lamps->IsFinished());
}

TEST_F(BackgroundLightTest, AHalfSizeLampIsTintedAndAddedAboutItsCentre)
{
    Solid("Effect/背景行灯/fire02.png", 40, 40, 0xFFFFFFFFu);
    GameDatabase("INSERT INTO andon VALUES ('bg_test', 2, 100, 100, 140, 0, 0, 0, 255, 200, 100, 50);");
    ASSERT_NE(Place(BgLampEffect::RegisteredName, "bg_test"), nullptr);
    // The background is 0x20 in each channel so that the additive blend shows up as colour + 0x20,
    // capped at 255.
    const Testing::Picture frame = DrawOnly(0xFF202020u);
    // 40 x 40 at half size about (120, 120): 110..129.
    EXPECT_EQ(Red(frame.At(120, 120)), Add(200, 0x20, 255));
    EXPECT_EQ(Green(frame.At(111, 128)), Add(100, 0x20, 255));
    EXPECT_EQ(Blue(frame.At(128, 111)), Add(50, 0x20, 255));
    // Just outside the 110..129 square the background is unchanged.
    EXPECT_EQ(frame.Rgb(108, 120), 0x202020u);
    EXPECT_EQ(frame.Rgb(131, 120), 0x202020u);
}

TEST_F(BackgroundLightTest, BadLampRowsAreMendedOrLeftOutAndLogged)
{
    Solid("Effect/背景行灯/fire01.png", 40, 40, 0xFFFFFFFFu);
    // Row 1 has flicker kind 7 and colours 300 and −5; rows 2 and 3 have sizes 0 and −280; row 4
    // names picture 9, which was never written.
    GameDatabase("INSERT INTO andon VALUES ('bg_bad', 1, 0, 0, 280, 0, 1, 7, 255, 300, -5, 128);"
                 "INSERT INTO andon VALUES ('bg_bad', 1, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255);"
                 "INSERT INTO andon VALUES ('bg_bad', 1, 0, 0, -280, 0, 0, 0, 255, 255, 255, 255);"
                 "INSERT INTO andon VALUES ('bg_bad', 9, 0, 0, 280, 0, 0, 0, 255, 255, 255, 255);");
    Testing::LogCapture log;
    auto* lamps = static_cast<BgLampEffect*>(Place(BgLampEffect::RegisteredName, "bg_bad"));
    ASSERT_NE(lamps, nullptr);
    // The first row burns steadily, its colour clamped; sizes 0 and below
    // and the missing picture give no lamp.
    ASSERT_EQ(lamps->lamps.size(), 1u);
    EXPECT_EQ(lamps->lamps[0]->phase, BgLampEffect::Steady);
    // The bad kind falls back to steady, and the colour is clamped: 300 to 0xFF, −5 to 0, with
    // blue 128 kept as 0x80.
    EXPECT_EQ(lamps->lamps[0]->board->quad->colorTopLeft, 0xFFFF0080u);
    EXPECT_TRUE(log.Contains("背景行灯：行灯の明滅の種類は0～2で指定してください。(bg_bad)"));
    EXPECT_TRUE(log.Contains("背景行灯：行灯の色は0～255で指定してください。(bg_bad)"));
    EXPECT_TRUE(log.Contains("背景行灯：行灯の大きさは1以上で指定してください。(bg_bad)"));
    Steps(20);
    // The mended lamp does not flicker: still 255 after 20 updates.
    EXPECT_EQ(Alpha(lamps->lamps[0]->board), 255);

    log.Clear();
    // A name with no rows still yields an effect, with no lamps and a log line.
    auto* none = static_cast<BgLampEffect*>(Place(BgLampEffect::RegisteredName, "bg_none"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->lamps.empty());
    EXPECT_TRUE(log.Contains("背景行灯：背景の行灯がありません。(bg_none)"));
    // An empty name is silent.
    log.Clear();
    ASSERT_NE(Place(BgLampEffect::RegisteredName, ""), nullptr);
    EXPECT_TRUE(log.Messages().empty()) << log.All();
}

TEST_F(BackgroundLightTest, ATableOfAnotherShapeGivesNoLamps)
{
    // The table has only four columns, so the lamp query cannot read its rows.
    GameDatabase("INSERT INTO andon VALUES ('bg_test', 1, 0, 0);",
                 "CREATE TABLE andon (bgname TEXT, picture INTEGER, x INTEGER, y INTEGER);");
    Testing::LogCapture log;
    auto* lamps = static_cast<BgLampEffect*>(Place(BgLampEffect::RegisteredName, "bg_test"));
    ASSERT_NE(lamps, nullptr);
    EXPECT_TRUE(lamps->lamps.empty());
    EXPECT_TRUE(log.Contains("背景行灯：andonテーブルを読めません。(bg_test)"));
    std::vector<BgLampEffect::AndonRow> rows;
    // QueryAndon reports the failure and leaves the output vector empty.
    EXPECT_FALSE(BgLampEffect::QueryAndon("bg_test", rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(BackgroundLightTest, TheSkyLightsInStagesAndCycles)
{
    for (int k = 1; k <= 3; ++k)
        Solid("Effect/空光る/shining0" + std::to_string(k) + ".png", 8, 8, 0xFFFFFFFFu);
    auto* sky = static_cast<ShiningSkyEffect*>(Place(ShiningSkyEffect::RegisteredName));
    ASSERT_NE(sky, nullptr);
    struct At {
        int update;
        std::vector<int> alphas;
    };
    int done = 0;
    // Boards light one after another every 51 updates and go out in reverse. On update 256 the
    // first dips to 250 and is back at 255 on 257, from which point the same cycle repeats: all
    // three lit by 257 + 102 and only the first by 257 + 204.
    for (const At& at : std::vector<At>{{51, {255, 0, 0}},
                                        {102, {255, 255, 0}},
                                        {153, {255, 255, 255}},
                                        {204, {255, 255, 0}},
                                        {255, {255, 0, 0}},
                                        {256, {250, 0, 0}},
                                        {257, {255, 0, 0}},
                                        {257 + 102, {255, 255, 255}},
                                        {257 + 204, {255, 0, 0}}}) {
        Steps(at.update - done);
        done = at.update;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(sky->alphas[k], at.alphas[k]) << "update " << at.update << " board " << k + 1;
            EXPECT_EQ(Alpha(sky->boards[k]), at.alphas[k]) << "update " << at.update << " board " << k + 1;
        }
    }
}

TEST_F(BackgroundLightTest, LightningFlashesInTurnAndLeavesAFaintGlow)
{
    // Picture 3 is not written, so record 2 has no board and reads −1.
    for (int k = 1; k <= 4; ++k)
        if (k != 3)
            Solid("Effect/雷/lightning0" + std::to_string(k) + ".png", 8, 8, 0xFFFFFFFFu);
    auto* thunder = static_cast<ThunderEffect*>(Place(ThunderEffect::RegisteredName));
    ASSERT_NE(thunder, nullptr);
    EXPECT_EQ(thunder->records[0].board->x, 256);
    EXPECT_FALSE(thunder->records[2].board);
    struct At {
        int update;
        std::vector<int> alphas; // -1: no board, kAny: not looked at
    };
    const auto sine = [](int phase) { return ThunderEffect::FlashAlpha(phase); };
    EXPECT_EQ(sine(90), 255);
    EXPECT_EQ(sine(2), 8);
    constexpr int kAny = -2;
    // Record k rises from update 180k: three counts an update up to phase
    // 90, then one; at count 180 it jumps to 182 (alpha 8) and rests there
    // until its count reaches 360, 178 updates later.
    int done = 0;
    // Record 3 starts at 3 · 180 = 540 and climbs three phase counts an update, reaching phase 90
    // (alpha 255) at update 570.
    for (const At& at : std::vector<At>{{1, {sine(3), 0, -1, 0}},
                                        {29, {sine(87), 0, -1, 0}},
                                        {30, {255, 0, -1, 0}},
                                        {31, {sine(91), 0, -1, 0}},
                                        {119, {sine(179), 0, -1, 0}},
                                        {120, {8, 0, -1, 0}},
                                        {179, {8, 0, -1, 0}},
                                        {180, {8, 8, -1, 0}},
                                        {210, {8, 255, -1, 0}},
                                        {297, {8, sine(177), -1, 0}},
                                        {298, {8, sine(178), -1, 0}},
                                        {299, {sine(5), sine(179), -1, 0}},
                                        {539, {kAny, kAny, -1, 0}},
                                        {570, {kAny, kAny, -1, 255}}}) {
        Steps(at.update - done);
        done = at.update;
        for (size_t k = 0; k < 4; ++k) {
            // kAny entries are skipped, leaving those records' values unchecked at that update.
            if (at.alphas[k] != kAny) {
                EXPECT_EQ(Alpha(thunder->records[k].board), at.alphas[k]) << "update " << at.update << " picture " << k + 1;
            }
        }
    }
}
