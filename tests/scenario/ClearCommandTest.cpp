/*
 * Tests the scenario's clear tag against a fixture that runs tag lists, reads objects by layer
 * index and advances frames through its rig. Each test first shows pictures with SetPictures or
 * effect tags, then runs clear with a target, an argument and sometimes a fadetime. It then checks
 * fade steps, fade states, which layers empty out and what the text box does. Some tests change
 * shared singletons such as the frame rate, the current exchange effect or the message speed
 * source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Accessory.h"
#include "data/SettingManager.h"
#include "effects/EffectManager.h"
#include "graphics/TextureBoard.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "data/Preference.h"
#include "scenario/commands/ClearCommand.h"
#include "tests/scenario/PictureCommandFixture.h"
#include "tests/support/rigs/TestEffects.h"

namespace {

using Scenario::PlayNormal;
using Scenario::PlaySkipRead;

constexpr int kBackground = 0;
constexpr int kCharacter = 9; // "立ち絵中"
constexpr int kEvent = 15;
constexpr int kFace = 17;

// Adds helpers that show one picture per kind and read the first object of a layer.
class ClearCommandTest : public Testing::PictureCommandFixture {
protected:
    // A background, a character, a face and an event picture, all shown.
    void SetPictures()
    {
        Run({"<set position=\"背景下\" object=\"bg_demo.png\">", "<set position=\"立ち絵中\" object=\"friend\">",
             "<set position=\"フェイス下\" object=\"girl_face\">", "<set position=\"イベント上\" object=\"ev01a.png\">",
             "<accessory position=\"エフェクト上\" object=\"petal\">"},
            PlaySkipRead);
    }
    // Yields null for an empty layer, so the tests can assert presence without indexing an empty
    // vector.
    Objects::Object* First(int layer)
    {
        auto objects = Layer(layer);
        return objects.empty() ? nullptr : objects[0];
    }
    // Yields -1 when the object is not an EventImage or has no board, which keeps that case apart
    // from a real alpha of 0.
    static int BoardAlpha(Objects::Object* object)
    {
        auto* image = dynamic_cast<Objects::EventImage*>(object);
        return image != nullptr && image->GetBoard() != nullptr ? image->GetBoard()->quad->alpha : -1;
    }
};

// Each case gives the fadetime and the expected steps for the background, the character and face,
// and the event picture.
TEST_F(ClearCommandTest, FadeStepsFollowTheLengthWithTheirDefaultsAndNeverStall)
{
    // At 60 frames a second "fadetime" counts in sixtieths: 60 is one frame.
    struct Case {
        const char* fadeTime;
        int background, character, event;
    };
    // The table reads as follows: 300 is five frames, and 255/5 gives 51 for every kind. 60000 is
    // 1000 frames, and its step is held at 1 rather than 0. A length of one frame or less, or a
    // bad value, gives the defaults 255, 10 and 16. The last value does not fit a 32-bit int and
    // is still held at 1.
    const Case cases[] = {
        {"0", 255, 10, 16},   {"", 255, 10, 16},   {"abc", 255, 10, 16},       {"-100", 255, 10, 16},
        {"60", 255, 10, 16},  {"300", 51, 51, 51}, {"60000", 1, 1, 1},         {"1099511627776", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SetPictures();
        // The empty case leaves the attribute out, so it tests a missing fadetime rather than an
        // empty one.
        const std::string fadeTime = *c.fadeTime != 0 ? std::string(" fadetime=\"") + c.fadeTime + "\"" : "";
        Run({"<clear target=\"object\" argument=\"all\"" + fadeTime + ">"});
        auto* background = dynamic_cast<Objects::Background*>(First(kBackground));
        auto* character = dynamic_cast<Objects::Character*>(First(kCharacter));
        auto* face = dynamic_cast<Objects::Character*>(First(kFace));
        auto* event = dynamic_cast<Objects::EventImage*>(First(kEvent));
        ASSERT_TRUE(background && character && face && event) << c.fadeTime;
        EXPECT_EQ(background->fadeState, Objects::Background::FadeOut) << c.fadeTime;
        EXPECT_EQ(background->fadeStep, c.background) << c.fadeTime;
        EXPECT_EQ(character->state, Objects::Character::Leaving) << c.fadeTime;
        EXPECT_EQ(character->fadeStep, c.character) << c.fadeTime;
        EXPECT_EQ(face->fadeStep, c.character) << c.fadeTime;
        EXPECT_EQ(event->fadeState, Objects::EventImage::FadeOut) << c.fadeTime;
        EXPECT_EQ(event->fadeStep, c.event) << c.fadeTime;
        // Accessories are not objects of "object".
        EXPECT_NE(First(16), nullptr);
        // Empties every layer so the next case's SetPictures starts from a clean scene.
        Objects().Clear();
    }
    // Even the slowest fade ends: 255 frames at a step of 1.
    SetPictures();
    Run({"<clear target=\"object\" argument=\"立ち絵中\" fadetime=\"600000\">"});
    // At a step of 1 the alpha needs 255 frames to reach zero, and the 256th frame removes the
    // character.
    rig.Frame(256);
    EXPECT_TRUE(Layer(kCharacter).empty());
    // Only the named position was cleared, so the background stays.
    EXPECT_NE(First(kBackground), nullptr);
}

TEST_F(ClearCommandTest, AFrameRateOfZeroCountsAsTheFramePacersFallback)
{
    // With a rate of 0, fadetime 300 must still give 51, the step the 60-frames-a-second case
    // gives.
    Setting::SettingManager::GetInstance()->System.GameFps = 0;
    SetPictures();
    Run({"<clear target=\"object\" argument=\"立ち絵中\" fadetime=\"300\">"});
    ASSERT_NE(First(kCharacter), nullptr);
    EXPECT_EQ(dynamic_cast<Objects::Character*>(First(kCharacter))->fadeStep, 51);
}

TEST_F(ClearCommandTest, SkippingTakesThemOffBeforeTheNextTag)
{
    SetPictures();
    // Under PlaySkipRead the background, character and face are removed while the tag runs, not
    // faded.
    Run({"<clear target=\"object\" argument=\"all\">", "<clear target=\"accessory\" argument=\"all\">"},
        PlaySkipRead);
    for (int layer : {kBackground, kCharacter, kFace})
        EXPECT_TRUE(Layer(layer).empty()) << layer;
    // Event pictures and accessories go with their next update.
    EXPECT_EQ(BoardAlpha(First(kEvent)), 0);
    rig.Frame();
    EXPECT_TRUE(Layer(kEvent).empty());
    EXPECT_TRUE(Layer(16).empty());
}

TEST_F(ClearCommandTest, AccessoriesFadeAndAnimationsStop)
{
    SetPictures();
    auto* accessory = dynamic_cast<Controls::Accessory*>(First(16));
    ASSERT_NE(accessory, nullptr);
    // Sets the animation looping first, so the check below shows the clear switched it to Stopped.
    accessory->animations[0]->mode = Objects::Animation::Looping;
    Run({"<clear target=\"animation\" argument=\"エフェクト上\">", "<clear target=\"accessory\" argument=\"エフェクト上\">"});
    EXPECT_EQ(accessory->animations[0]->mode, Objects::Animation::Stopped);
    EXPECT_EQ(accessory->animations[0]->visible, 0);
    EXPECT_EQ(accessory->fadeMode, Controls::Accessory::FadeOut);
    EXPECT_EQ(accessory->fadeStep, 16);
    // A step of 16 for 16 frames covers 256, which is more than the 255 of alpha.
    rig.Frame(16);
    EXPECT_TRUE(Layer(16).empty());
}

TEST_F(ClearCommandTest, AllKeepsTheTopmostLayerAndDeletesAReplacedBackgroundOnce)
{
    SetPictures();
    Effects::EffectManager& effects = *Effects::EffectManager::GetInstance();
    // A transition the scenario waits on, on a layer "all" clears, and a set
    // that marked the old background to go in the same frame.
    Run({"<effect name=\"テスト光\" position=\"エフェクト下\">", "<effect name=\"テスト光\" position=\"最前面\">"});
    // Makes the lower effect, in layer 2, the exchange effect, so clear all must drop it and reset
    // the pointer.
    effects.SetCurrentExchangeEffect(First(2) != nullptr ? dynamic_cast<Effects::Effect*>(First(2)) : nullptr);
    ASSERT_NE(effects.GetCurrentExchangeEffect(), nullptr);
    rig.Box()->locked = 0;
    // The set marks the old background for deletion in the same frame that clear all deletes every
    // layer. The background must still be deleted only once.
    Run({"<set position=\"背景下\" object=\"bg_night.jpg\">", "<clear target=\"all\">"});
    for (int layer = 0; layer < 24; ++layer)
        EXPECT_TRUE(Layer(layer).empty()) << layer;
    // The topmost effect survives in layer 24.
    EXPECT_EQ(Layer(24).size(), 1u);
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(rig.Box()->state, 3); // hidden at once
    EXPECT_EQ(rig.Box()->locked, 0);
    // Two more frames must not remove or re-delete the survivor.
    rig.Frame(2);
    EXPECT_EQ(Layer(24).size(), 1u);
}

TEST_F(ClearCommandTest, TheOtherTargetsAndBadOnes)
{
    Run({"<effect name=\"テスト光\" position=\"エフェクト下\">", "<effect name=\"テスト光\" position=\"エフェクト上\">",
         "<clear target=\"effect\" argument=\"テスト光\">"});
    // Only the lower of the two same-named effects goes, which leaves the one in layer 16.
    EXPECT_TRUE(Layer(2).empty()); // the lowest layer that holds the name
    EXPECT_EQ(Layer(16).size(), 1u);
    // An unknown name removes nothing, and a clear with no argument takes the rest.
    Run({"<clear target=\"effect\" argument=\"ない\">", "<clear target=\"effect\">"});
    EXPECT_TRUE(Layer(16).empty());

    Run({"<clear target=\"textbox\">"});
    // Unlike clear all, which leaves the box unlocked, the textbox target locks the box as well as
    // hiding it.
    EXPECT_EQ(rig.Box()->locked, 1);
    EXPECT_EQ(rig.Box()->state, 3);

    // Each tag is paired with its expected log. Missing, unknown or empty targets and positions
    // give messages, while bgm, se and history expect an empty one.
    ExpectLogs({
        {"<clear>", "<clear>：targetの指定が必要です。"},
        {"<clear target=\"picture\">", "<clear>：無効なtargetが指定されました。(picture)"},
        {"<clear target=\"object\" argument=\"どこ\">", "<clear>：無効なpositionです。(どこ)"},
        {"<clear target=\"object\">", "<clear>：無効なpositionです。()"},
        {"<clear target=\"bgm\" fadetime=\"500\">", ""},
        {"<clear target=\"se\" argument=\"none\">", ""},
        {"<clear target=\"history\">", ""},
    });
}

TEST_F(ClearCommandTest, JumpsClearOnlyInsideChoiceBlocks)
{
    SetPictures();
    // In jump play the clear is ignored unless the last argument, which the test name ties to a
    // choice block, is true.
    Run({"<clear target=\"object\" argument=\"立ち絵中\">"}, Scenario::PlayJump, false);
    EXPECT_EQ(Layer(kCharacter).size(), 1u);
    Run({"<clear target=\"object\" argument=\"立ち絵中\">"}, Scenario::PlayJump, true);
    EXPECT_TRUE(Layer(kCharacter).empty());
}

} // namespace

namespace {

// A character that follows the page's voice, then everything cleared while
// the voice still plays: the level reports that follow reach no deleted
// character (the sanitizer build watches), and only the characters that
// were not leaving were linked.
TEST_F(ClearCommandTest, AllDuringAVoiceLeavesNoListenerBehind)
{
    // The girl shown first is replaced by the friend's set below, so she stays at index 0 as
    // Leaving.
    Run({"<set position=\"立ち絵中\" object=\"girl\">"}, Scenario::PlaySkipRead);
    Run({"<t_voice name=\"A0001\">", "<set position=\"立ち絵中\" object=\"friend\" voicefile=\"A0001\" "
                                     "voicetarget=\"立ち絵左,立ち絵中\">",
         "<set position=\"立ち絵左\" object=\"girl\" voicefile=\"A0001\" voicetarget=\"立ち絵右\">"});
    ASSERT_EQ(Layer(kCharacter).size(), 2u);
    auto* leaving = dynamic_cast<Objects::Character*>(Layer(kCharacter)[0]);
    auto* speaking = dynamic_cast<Objects::Character*>(Layer(kCharacter)[1]);
    // The girl set at the left position lists only the right position as her voice target, so her
    // mouth must not move.
    auto* silent = dynamic_cast<Objects::Character*>(Layer(Objects::ObjectManager::LayerIndex("立ち絵左"))[0]);
    ASSERT_TRUE(leaving && speaking && silent);
    EXPECT_EQ(leaving->state, Objects::Character::Leaving);
    bool spoke = false;
    // Waits up to a second of frames for the friend's mouth, checking every frame that the silent
    // girl's mouth stays shut.
    for (int frame = 0; frame < 60 && !spoke; ++frame) {
        rig.Frame();
        spoke = speaking->mouth.currentFrame != 0;
        EXPECT_EQ(silent->mouth.currentFrame, 0);
    }
    EXPECT_TRUE(spoke);
    // Clears while the voice still plays, and 30 frames let the leaving and lip-sync objects
    // finish with nothing left behind.
    Run({"<clear target=\"all\">"});
    rig.Frame(30);
    for (int layer = 0; layer < 24; ++layer)
        EXPECT_TRUE(Layer(layer).empty()) << layer;
}

} // namespace

namespace {

// "clear" "all" releases the page's voice: a voiced page in Auto mode still
// ends and the next one is read.
TEST_F(ClearCommandTest, AllDuringAVoicedAutoPageLetsThePageEnd)
{
    // Fast letters and an Auto speed of 1 keep the page short enough to finish within the frame
    // budget.
    Objects::Text::SetMessageSpeedSource(&Testing::ScenarioRig::FastLetters);
    Variable::Preference::GetInstance()->automodespeed = 1;
    rig.WriteScript("voiced", {"<t_voice name=\"A0001\"><t_say text=\"あい\"><clear target=\"all\"><t_pb>",
                               "<t_say text=\"う\"><t_pb>"});
    rig.Start("voiced");
    Conductor().playMode = Scenario::PlayAuto;
    rig.Box()->ShowImmediately();
    // Succeeds once the second t_say, on the next page, is dispatched, and gives up after 1200
    // frames.
    const bool advanced = rig.FrameUntil(
        [&] {
            for (const std::string& dispatched : rig.Dispatched())
                if (dispatched == "t_say@1")
                    return true;
            return false;
        },
        1200);
    // Restores the default speed source, so later tests do not run with fast letters.
    Objects::Text::SetMessageSpeedSource(nullptr);
    EXPECT_TRUE(advanced);
}

} // namespace
