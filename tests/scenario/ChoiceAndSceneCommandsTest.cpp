#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/VariableManager.h"
#include "effects/Effect.h"
#include "objects/ChoiceState.h"
#include "objects/ObjectManager.h"
#include "objects/SelectObject.h"
#include "objects/ShikonSelectObject.h"
#include "objects/TextBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/SelectState.h"
#include "scene/SceneManager.h"
#include "screens/EndingScene.h"
#include "screens/MessageBoardScene.h"
#include "screens/MovieScene.h"
#include "graphics/TextureBoard.h"
#include "platform/Clock.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

using Rig = Testing::ScenarioRig;

// The second box of the demo's two-choice layout (boxes of 560 x 52 at
// (232, 142) and (232, 218)).
constexpr int kSecondBoxX = 500;
constexpr int kSecondBoxY = 240;

// Choices and called scenes on the rig, on the demo's layouts, pictures,
// sounds and movies: scripts of the test's own with markers (tags no command has, which the rig still lists) on the
// lines each branch reaches.
class ChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ok());
        PlayVars().GetValues().Add("girl好感度", 5);
        PlayVars().GetValues().Add("友好感度", INT_MAX - 1);
    }

    static Variable::VariableManager& PlayVars() { return *Variable::VariableManager::GetInstance(); }
    Scenario::ScenarioConductor& Conductor() { return rig.Conductor(); }
    Objects::SelectObject* List() { return Conductor().GetSelectObject(); }

    void Start(const std::vector<std::string>& lines, int playMode = Scenario::PlayNormal)
    {
        rig.WriteScript("choice", lines);
        m_from = rig.Dispatched().size();
        rig.Start("choice");
        Conductor().playMode = playMode;
        rig.log.Clear();
    }
    // Whether the script started last reached the marker.
    bool Ran(const std::string& marker) const
    {
        const std::vector<std::string>& all = rig.Dispatched();
        for (size_t k = m_from; k < all.size(); ++k)
            if (all[k].rfind(marker + "@", 0) == 0)
                return true;
        return false;
    }
    // Frames until the choice list waits for the player, then one drawn
    // frame: drawing gives the boxes the list's alpha, and a box takes the
    // pointer only when opaque.
    bool UntilListWaits()
    {
        const bool waits = rig.FrameUntil(
            [&] { return Conductor().stateId == 4 && List() != nullptr && List()->GetState() == Objects::Waiting; },
            300);
        rig.DrawFrame();
        return waits;
    }
    bool UntilRan(const std::string& marker)
    {
        return rig.FrameUntil([&] { return Ran(marker); }, 300);
    }
    int JumpButtonEnabled()
    {
        const Controls::Button* jump = rig.Box()->FindButton("tbU_JUMP");
        return jump != nullptr ? jump->enabled : -1;
    }

    Rig rig;
    size_t m_from = 0;
};

const std::vector<std::string> kTwoWays = {
    "<set position=\"立ち絵中\" object=\"girl\" type=\"表情１\">",
    "<select>",
    "<case value=\"残る\" block=\"stay\">",
    "<case value=\"行く\" block=\"go\" name=\"girl好感度;友好感度;謎好感度\" point=\"2\">",
    "</select>",
    "<after_select>",
    "<block name=\"stay\">",
    "<at_stay>",
    "<block name=\"go\">",
    "<at_go>",
};

TEST_F(ChoiceTest, APointerChoiceContinuesAtItsLabelAndRaisesAffection)
{
    Start(kTwoWays);
    ASSERT_TRUE(UntilListWaits());
    EXPECT_EQ(Testing::Play().jumpLock, 1);
    EXPECT_EQ(List()->GetBoxes().size(), 2u);
    rig.Click(kSecondBoxX, kSecondBoxY);
    ASSERT_TRUE(UntilRan("at_go"));
    EXPECT_FALSE(Ran("after_select"));
    EXPECT_FALSE(Ran("at_stay"));

    // Points on every named variable: the sum saturates at the int range, an
    // unknown name changes nothing.
    EXPECT_EQ(PlayVars().GetValue("girl好感度"), 7);
    EXPECT_EQ(PlayVars().GetValue("友好感度"), INT_MAX);
    EXPECT_FALSE(PlayVars().GetValues().Contains("謎好感度"));
    // The affection sound.
    EXPECT_TRUE(Audio::SoundManager::GetInstance()->Exists("se_decide"));

    // The choice is over: the case list empty, the jump button back, the
    // play data at the label's line.
    EXPECT_TRUE(rig.Scene().caseItems.empty());
    EXPECT_EQ(Testing::Play().jumpLock, 0);
    EXPECT_EQ(JumpButtonEnabled(), Testing::Preference().jumpmode != 0 ? 1 : 0);
    EXPECT_EQ(Testing::Play().scriptLine, 9);
    EXPECT_EQ(rig.log.All().find("<select>"), std::string::npos) << rig.log.All();
}

// A script gone while its list waits: the choice stops the scenario, as a
// jump to a script that does not open does, rather than leaving it to play
// nothing for good.
TEST_F(ChoiceTest, AChoiceWhoseScriptIsGoneStopsTheScenario)
{
    Start(kTwoWays);
    ASSERT_TRUE(UntilListWaits());
    ASSERT_TRUE(std::filesystem::remove(rig.ScenarioFolder() / "choice.qv"));
    rig.Click(kSecondBoxX, kSecondBoxY);
    ASSERT_TRUE(rig.FrameUntil([&] { return Conductor().stateId != 4; }, 300));
    rig.Frame(2);
    EXPECT_EQ(Conductor().stateId, 0);
    EXPECT_FALSE(Ran("at_go"));
    EXPECT_TRUE(rig.Scene().caseItems.empty());
    EXPECT_EQ(Testing::Play().jumpLock, 0);
}

// Two to four cases are shown with the demo's layouts; a count no layout
// can show is logged with the layout it looked for and the case it took.
TEST_F(ChoiceTest, EveryCountTheLayoutsHoldIsShownAndOthersAreLogged)
{
    for (const int count : {2, 3, 4, 10}) {
        SCOPED_TRACE(count);
        std::vector<std::string> lines = {"<select>"};
        for (int k = 1; k <= count; ++k)
            lines.push_back("<case value=\"道" + std::to_string(k) + "\" block=\"b" + std::to_string(k) + "\">");
        lines.push_back("</select>");
        for (int k = 1; k <= count; ++k) {
            lines.push_back("<block name=\"b" + std::to_string(k) + "\">");
            lines.push_back("<at_b" + std::to_string(k) + ">");
        }
        Start(lines);
        if (count <= 4) {
            ASSERT_TRUE(UntilListWaits());
            EXPECT_EQ(List()->GetBoxes().size(), static_cast<size_t>(count));
            EXPECT_FALSE(rig.log.Contains("select layout not found")) << rig.log.All();
            Conductor().Close();
            continue;
        }
        ASSERT_TRUE(UntilRan("at_b1"));
        EXPECT_TRUE(rig.log.Contains("select layout not found(ADV_select10)")) << rig.log.All();
        EXPECT_TRUE(rig.log.Contains("the first case is taken: 道1")) << rig.log.All();
    }
}

TEST_F(ChoiceTest, TheAffectionRiseStandsOnTheNamedCharactersPicture)
{
    Start({"<set position=\"立ち絵中\" object=\"girl\" type=\"表情１\">", "<t_wait key=\"1\">"});
    rig.Frame(2);
    Objects::ObjectManager& objects = rig.Scene().GetObjectManager();
    std::vector<Objects::Object*> middle;
    objects.GetLayerObjects(Objects::ObjectManager::LayerIndex("立ち絵中"), middle);
    ASSERT_EQ(middle.size(), 1u);
    middle[0]->x = 321.75f;
    middle[0]->y = 12.5f;
    const auto rises = [&] {
        std::vector<Objects::Object*> upper;
        objects.GetLayerObjects(Objects::ObjectManager::LayerIndex("エフェクト上"), upper);
        std::vector<Effects::Effect*> found;
        for (Objects::Object* object : upper)
            if (auto* effect = dynamic_cast<Effects::Effect*>(object); effect != nullptr && effect->name == "好感度上昇")
                found.push_back(effect);
        return found;
    };
    // No standing picture holds "友": nothing is shown.
    Scenario::SelectState::ShowAffectionRise(rig.Scene(), "友好感度");
    EXPECT_TRUE(rises().empty());
    Scenario::SelectState::ShowAffectionRise(rig.Scene(), "girl好感度");
    const std::vector<Effects::Effect*> shown = rises();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->pointX, 321);
    EXPECT_EQ(shown[0]->pointY, 12);
}

TEST_F(ChoiceTest, KeysChooseAndTheFourSoulListIsMadeOnce)
{
    const std::vector<std::string> script = {
        "<shikon>",
        "<case value=\"奇の道\" block=\"one\" argument=\"奇\">",
        "<case value=\"荒の道\" block=\"two\" argument=\"荒\">",
        "<case value=\"和の道\" block=\"three\" argument=\"和\">",
        "</shikon>",
        "<block name=\"one\">", "<at_one>",
        "<block name=\"two\">", "<at_two>",
        "<block name=\"three\">", "<at_three>",
    };
    Start(script);
    ASSERT_TRUE(UntilListWaits());
    auto* shikon = dynamic_cast<Objects::ShikonSelectObject*>(List());
    ASSERT_NE(shikon, nullptr);
    ASSERT_EQ(shikon->GetShikonBoxes().size(), 3u);
    EXPECT_EQ(Conductor().selectUiName, "shikon");
    for (SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN}) {
        rig.Press(key);
        rig.Frame(2);
    }
    ASSERT_TRUE(UntilRan("at_two"));
    EXPECT_FALSE(Ran("at_one"));

    // A second four-soul choice reuses the list; a normal one after it uses
    // the normal list again.
    Start(script);
    ASSERT_TRUE(UntilListWaits());
    EXPECT_EQ(List(), shikon);
    Start(kTwoWays);
    ASSERT_TRUE(UntilListWaits());
    EXPECT_EQ(Conductor().selectUiName, "normal");
    EXPECT_EQ(dynamic_cast<Objects::ShikonSelectObject*>(List()), nullptr);
    rig.Press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(UntilRan("at_stay"));
}

TEST_F(ChoiceTest, SelectStopDecidesWhetherAutoAndSkipGoOnThroughAChoice)
{
    struct Case {
        int mode;
        int selectstop;
        int modeAtTheChoice;
    };
    const Case cases[] = {
        {Scenario::PlayAuto, 1, Scenario::PlayNormal},
        {Scenario::PlaySkipAll, 1, Scenario::PlayNormal},
        {Scenario::PlayAuto, 0, Scenario::PlayAuto},
        {Scenario::PlaySkipAll, 0, Scenario::PlaySkipAll},
    };
    for (const Case& c : cases) {
        Testing::Preference().selectstop = c.selectstop;
        Controls::Button* autoButton = rig.Box()->FindButton("tbU_AUTO");
        ASSERT_NE(autoButton, nullptr);
        autoButton->checked = 1;
        Start(kTwoWays, c.mode);
        // Either way the choice waits for the player.
        ASSERT_TRUE(UntilListWaits()) << c.mode << "/" << c.selectstop;
        rig.Frame(5);
        EXPECT_EQ(Conductor().stateId, 4);
        EXPECT_EQ(Conductor().playMode, c.modeAtTheChoice) << c.mode << "/" << c.selectstop;
        EXPECT_EQ(autoButton->checked, c.selectstop == 1 ? 0 : 1);
        rig.Press(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(UntilRan("at_stay"));
        EXPECT_EQ(Conductor().playMode, c.modeAtTheChoice);
        // The key's release reaches the next script.
        rig.Frame(3);
    }
    Testing::Preference().selectstop = 1;
}

TEST_F(ChoiceTest, TheSelectItemBlockRebuildsOnlyInAJumpWhichEndsThere)
{
    const std::vector<std::string> script = {
        "<selectitem>",
        "<bgm name=\"bgm_daily\">",
        "</selectitem>",
        "<select>",
        "<case value=\"残る\" block=\"stay\">",
        "<case value=\"行く\" block=\"stay\">",
        "</select>",
        "<block name=\"stay\">",
        "<at_stay>",
    };
    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
    Testing::Preference().jumpmode = 1;
    for (const int mode : {Scenario::PlayNormal, Scenario::PlayJump}) {
        sounds.ReleaseAll();
        Start(script, mode);
        ASSERT_TRUE(UntilListWaits()) << mode;
        EXPECT_EQ(sounds.Exists("bgm_daily"), mode == Scenario::PlayJump) << mode;
        EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
        EXPECT_EQ(Conductor().selectItemFlag, 0);
        // The jump button stays off from the block's end until the choice
        // is made.
        EXPECT_EQ(JumpButtonEnabled(), 0);
        rig.Frame(3);
        EXPECT_EQ(JumpButtonEnabled(), 0);
        rig.Press(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(UntilRan("at_stay"));
        EXPECT_EQ(JumpButtonEnabled(), 1) << mode;
    }
}

TEST_F(ChoiceTest, BadChoicesAreLoggedAndTheScriptGoesOn)
{
    struct Case {
        std::vector<std::string> lines;
        // The marker the script reaches, with the player pressing Enter at
        // any list.
        const char* reaches;
        const char* log;
    };
    const std::vector<Case> cases = {
        // A list without cases (both lack their label) shows nothing.
        {{"<select>", "<case value=\"a\">", "</select>", "<after>"}, "after", "</select>：caseがありません。"},
        {{"<shikon>", "</shikon>", "<after>"}, "after", "</shikon>：caseがありません。"},
        // Five cases and no layout for five: no box, the first case is taken.
        {{"<select>", "<case value=\"1\" block=\"b1\">", "<case value=\"2\" block=\"b2\">",
          "<case value=\"3\" block=\"b2\">", "<case value=\"4\" block=\"b2\">", "<case value=\"5\" block=\"b2\">",
          "</select>", "<block name=\"b1\">", "<at_one>", "<block name=\"b2\">", "<at_two>"},
         "at_one", "select object has no choice box.(5 choices, ADV_select5); the first case is taken: 1"},
        // A label that does not exist: the end of the file.
        {{"<select>", "<case value=\"1\" block=\"nowhere\" name=\"謎好感度\" point=\"3\">", "</select>", "<after>"},
         "", "<select>：blockが見つかりません。(choice:nowhere)"},
    };
    for (const Case& c : cases) {
        Start(c.lines);
        bool pressed = false;
        const bool done = rig.FrameUntil([&] {
            if (Conductor().stateId == 4 && List() != nullptr && List()->GetState() == Objects::Waiting && !pressed) {
                rig.Press(SDL_SCANCODE_RETURN);
                pressed = true;
            }
            return *c.reaches != 0 ? Ran(c.reaches) : Conductor().stateId == 0;
        }, 300);
        EXPECT_TRUE(done) << c.log;
        EXPECT_TRUE(rig.log.Contains(c.log)) << c.log << " / " << rig.log.All();
        EXPECT_FALSE(PlayVars().GetValues().Contains("謎好感度"));
        EXPECT_EQ(Testing::Play().jumpLock, 0) << c.log;
    }
}

TEST_F(ChoiceTest, AnIndexOutsideTheCasesAppliesNothingAndLeavingTwiceIsHarmless)
{
    Start(kTwoWays);
    ASSERT_TRUE(UntilListWaits());
    // The list reports a box the case list no longer holds.
    rig.Scene().caseItems.pop_back();
    rig.Click(kSecondBoxX, kSecondBoxY);
    ASSERT_TRUE(UntilRan("after_select"));
    EXPECT_TRUE(rig.log.Contains("choice 1 outside the 1 collected cases")) << rig.log.All();
    EXPECT_EQ(PlayVars().GetValue("girl好感度"), 5);
    EXPECT_TRUE(rig.Scene().caseItems.empty());
    EXPECT_EQ(Testing::Play().jumpLock, 0);

    // Leaving once more, as the conductor does after a choice, finds the
    // list finalized already.
    auto* state = dynamic_cast<Scenario::SelectState*>(Conductor().FindState(Scenario::SelectState::Id));
    ASSERT_NE(state, nullptr);
    state->Leave(rig.Scene());
    state->Leave(rig.Scene());
    EXPECT_TRUE(List()->GetBoxes().empty());
    EXPECT_EQ(Testing::Play().jumpLock, 0);
}

// The called scenes: the script waits in state 8 under them and goes on
// once they return.
class CalledSceneTest : public ChoiceTest {
protected:
    Scenes::Scene* Current() { return rig.Manager().GetCurrentScene(); }
    template <class T> T* CurrentAs() { return dynamic_cast<T*>(Current()); }
    // The cross-fade to a called scene takes the player's input for 16
    // frames, and as many again for the fade of a scene that returned just
    // before.
    void UntilFadedIn() { rig.Frame(40); }
    // Frames until the scenario scene is current again and has gone on to
    // the marker.
    bool UntilBackAt(const std::string& marker, int limit = 400)
    {
        return rig.FrameUntil([&] { return Current() == &rig.Scene() && Ran(marker); }, limit);
    }
};

TEST_F(CalledSceneTest, EachCalledSceneHoldsTheScriptUntilItReturns)
{
    struct Case {
        const char* line;
        bool (*isScene)(Scenes::Scene*);
        // What ends the scene: clicks (with frames between), or nothing (it
        // ends by itself, time passing).
        int clicks;
    };
    const Case cases[] = {
        {"<movie file=\"logo\">", [](Scenes::Scene* s) { return dynamic_cast<Scenes::MovieScene*>(s) != nullptr; }, 1},
        {"<messageboard image=\"board_letter\">",
         [](Scenes::Scene* s) { return dynamic_cast<Scenes::MessageBoardScene*>(s) != nullptr; }, 0},
        {"<ending>", [](Scenes::Scene* s) { return dynamic_cast<Scenes::EndingScene*>(s) != nullptr; }, 2},
    };
    for (const Case& c : cases) {
        Start({"<before>", c.line, "<after>"});
        rig.Frame(2);
        EXPECT_EQ(Conductor().stateId, 8) << c.line;
        ASSERT_TRUE(c.isScene(Current())) << c.line;
        EXPECT_EQ(Current()->GetParent(), &rig.Scene());
        UntilFadedIn();
        EXPECT_FALSE(Ran("after")) << c.line;
        for (int k = 0; k < c.clicks; ++k) {
            rig.Click();
            rig.Frame(3);
        }
        // Time for the message board's hold.
        for (int k = 0; k < 40 && Current() != &rig.Scene(); ++k) {
            rig.Advance(100);
            rig.Frame();
        }
        EXPECT_TRUE(UntilBackAt("after")) << c.line;
        EXPECT_EQ(Conductor().stateId, 0) << c.line;
        EXPECT_EQ(rig.log.All(), "") << c.line;
    }
}

TEST_F(CalledSceneTest, JumpsAndSelectStopMeetTheCalledScenes)
{
    // A movie in a jump is passed over in the same frame.
    Start({"<movie file=\"logo\">", "<after>"}, Scenario::PlayJump);
    rig.Frame();
    EXPECT_TRUE(Ran("after"));
    EXPECT_EQ(Current(), &rig.Scene());

    // The staff roll ends a jump, and drops a half-collected choice.
    Start({"<select>", "<case value=\"a\" block=\"a\">", "<ending>", "<after>"}, Scenario::PlayJump);
    rig.Frame();
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
    EXPECT_TRUE(rig.Scene().caseItems.empty());
    ASSERT_NE(CurrentAs<Scenes::EndingScene>(), nullptr);
    UntilFadedIn();
    rig.Click();
    rig.Frame(3);
    rig.Click();
    ASSERT_TRUE(UntilBackAt("after"));

    // With selectstop on, the message board stops skipping, releases the
    // buttons and hides the window for good: clicks do not bring it back,
    // the script does.
    Objects::TextBox& box = *rig.Box();
    Controls::Button* skip = box.FindButton("tbU_SKIP");
    ASSERT_NE(skip, nullptr);
    skip->checked = 1;
    rig.Scene().scriptTextBoxFlag = 1;
    Start({"<messageboard image=\"board_letter\">", "<after>", "<wait time=\"60000\">", "<textbox>", "<shown>"},
          Scenario::PlaySkipAll);
    rig.Frame();
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
    EXPECT_EQ(skip->checked, 0);
    EXPECT_EQ(box.state, 4);
    ASSERT_NE(CurrentAs<Scenes::MessageBoardScene>(), nullptr);
    for (int k = 0; k < 40 && Current() != &rig.Scene(); ++k) {
        rig.Advance(100);
        rig.Frame();
    }
    ASSERT_TRUE(UntilBackAt("after"));
    UntilFadedIn();
    for (const uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
        rig.Click(512, 200, button);
        rig.Frame(3);
        EXPECT_EQ(box.state, 4) << static_cast<int>(button);
    }
    EXPECT_FALSE(Ran("shown"));
    rig.Advance(60000);
    ASSERT_TRUE(rig.FrameUntil([&] { return Ran("shown"); }, 50));
    EXPECT_TRUE(box.state == Objects::TextBoxOpening || box.state == Objects::TextBoxShown) << box.state;

    // With selectstop off, auto goes on through the board and the window
    // stays as it was.
    Testing::Preference().selectstop = 0;
    box.ShowImmediately();
    Start({"<messageboard image=\"board_letter\">", "<after>"}, Scenario::PlayAuto);
    rig.Frame();
    EXPECT_EQ(Conductor().playMode, Scenario::PlayAuto);
    EXPECT_EQ(box.state, Objects::TextBoxShown);
    Testing::Preference().selectstop = 1;
}

TEST_F(CalledSceneTest, BadCallsAreLoggedAndTheScriptGoesOn)
{
    struct Case {
        const char* line;
        const char* log;
    };
    const Case cases[] = {
        {"<movie>", "<movie>：fileの指定が必要です。"},
        {"<movie file=\"no_such_movie\">", "ムービーファイルの読み込みに失敗しました。"},
        {"<movie file=\"../outside\">", "resource name refused: ../outside.dat"},
        {"<messageboard>", "<messageboard>：imageを指定してください。"},
        {"<messageboard image=\"no_such_board\">", "MessageBoardScene: picture not loaded: UI/no_such_board.png"},
    };
    for (const Case& c : cases) {
        Start({c.line, "<after>"});
        // A scene that cannot show anything returns at its first update.
        EXPECT_TRUE(UntilBackAt("after", 6)) << c.line;
        EXPECT_TRUE(rig.log.Contains(c.log)) << c.line << " / " << rig.log.All();
    }
}

TEST(CalledSceneUnregistered, AMovieWithoutItsSceneIsPassedOver)
{
    Testing::ScenarioRig rig(Testing::ScenarioRig::SceneCreators{
        {"MovieScene", []() -> Scenes::Scene* { return nullptr; }}});
    ASSERT_TRUE(rig.Ok());
    rig.WriteScript("unregistered", {"<movie file=\"logo\">", "<after>"});
    rig.Start("unregistered");
    rig.Frame(2);
    EXPECT_TRUE(rig.log.Contains("<movie>：MovieSceneを開けません。")) << rig.log.All();
    EXPECT_NE(std::find(rig.Dispatched().begin(), rig.Dispatched().end(), "after@1"), rig.Dispatched().end());
    EXPECT_NE(rig.Conductor().stateId, 8);
}

TEST_F(CalledSceneTest, TheMessageBoardFadesHoldsForItsSoundAndFades)
{
    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
    // Without a sound: 51 frames in, a hold of just over three seconds,
    // 51 frames out.
    Start({"<messageboard image=\"board_letter\">", "<after>"});
    rig.Frame();
    auto* board = CurrentAs<Scenes::MessageBoardScene>();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->GetBoard(), nullptr);
    rig.Frame();  // its first update
    rig.Press(SDL_SCANCODE_SPACE); // ignored while fading in
    rig.Frame(49);
    EXPECT_EQ(board->GetPhase(), Scenes::MessageBoardScene::FadingIn);
    EXPECT_EQ(board->GetAlpha(), 250);
    rig.Frame();
    EXPECT_EQ(board->GetPhase(), Scenes::MessageBoardScene::Holding);
    rig.Advance(3000 - Rig::kFrameMs);
    rig.Frame();
    EXPECT_EQ(board->GetPhase(), Scenes::MessageBoardScene::Holding);
    rig.Frame();
    EXPECT_EQ(board->GetPhase(), Scenes::MessageBoardScene::FadingOut);
    rig.Frame(50);
    EXPECT_EQ(board->GetAlpha(), 5);
    EXPECT_EQ(Current(), board);
    rig.Frame();
    EXPECT_EQ(Current(), &rig.Scene());
    ASSERT_TRUE(UntilBackAt("after", 3));

    // With a sound longer than three seconds the hold lasts until it ends;
    // a click cuts it short, and the sound goes with the board.
    for (const bool click : {false, true}) {
        Start({"<messageboard image=\"board_letter\" se=\"se_board\">", "<after>"});
        rig.Frame();
        board = CurrentAs<Scenes::MessageBoardScene>();
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(sounds.Exists("se_board"));
        UntilFadedIn();
        rig.FrameUntil([&] { return board->GetPhase() == Scenes::MessageBoardScene::Holding; }, 60);
        rig.Advance(3100);
        rig.Frame(2);
        if (click) {
            EXPECT_EQ(board->GetPhase(), Scenes::MessageBoardScene::Holding);
            rig.Click();
            rig.Frame(2);
            EXPECT_EQ(board->GetPhase(), Scenes::MessageBoardScene::FadingOut);
        } else {
            EXPECT_TRUE(sounds.Exists("se_board"));
            EXPECT_EQ(board->GetPhase(), Scenes::MessageBoardScene::Holding);
            for (int k = 0; k < 20 && sounds.Exists("se_board"); ++k) {
                rig.Advance(100);
                rig.Frame();
            }
            EXPECT_FALSE(sounds.Exists("se_board"));
            rig.Frame(2);
            EXPECT_EQ(board->GetPhase(), Scenes::MessageBoardScene::FadingOut);
        }
        ASSERT_TRUE(UntilBackAt("after", 60));
        EXPECT_FALSE(sounds.Exists("se_board"));
    }
}

TEST_F(CalledSceneTest, TheStaffRollKeepsPaceWithTheSong)
{
    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
    Start({"<ending>", "<after>"});
    rig.Frame(2);
    auto* ending = CurrentAs<Scenes::EndingScene>();
    ASSERT_NE(ending, nullptr);
    ASSERT_EQ(ending->GetStrips().size(), 5u);
    ASSERT_NE(ending->GetEndBoard(), nullptr);
    // Three seconds of the closing picture alone.
    rig.Advance(2900);
    rig.Frame();
    EXPECT_EQ(ending->GetPhase(), Scenes::EndingScene::WaitingForSong);
    rig.Advance(100);
    rig.Frame();
    ASSERT_EQ(ending->GetPhase(), Scenes::EndingScene::Rolling);
    const float length = sounds.GetLength(Scenes::EndingScene::SongName);
    ASSERT_GT(length, 1000.0f);
    EXPECT_FLOAT_EQ(ending->GetSpeed(), 5568.0f / (length * 1.1f));
    const uint32_t start = Rig::Now();

    // The column rises at the song's pace: the first strip's place follows
    // the time since the start.
    rig.Advance(1000);
    rig.Frame();
    const float speed = ending->GetSpeed();
    const uint32_t elapsed = Rig::Now() - start;
    EXPECT_EQ(ending->GetStrips().front().board->y, 576 - static_cast<int>(static_cast<float>(elapsed) * speed));

    // The last strip comes to rest with its lower edge on the bottom of the
    // screen about when the song ends, then four seconds pass.
    const auto rest = static_cast<uint32_t>(length * 1.1f * 5120.0f / 5568.0f);
    while (ending->GetRolling() != 0 && Rig::Now() - start < rest + 2000) {
        rig.Advance(100);
        rig.Frame();
    }
    ASSERT_EQ(ending->GetRolling(), 0);
    EXPECT_NEAR(static_cast<double>(Rig::Now() - start), rest, 200.0);
    ASSERT_EQ(ending->GetStrips().size(), 1u);
    EXPECT_LE(ending->GetStrips().front().board->y, -448);
    // A step of 100 ms moves the column about 50 pixels.
    EXPECT_GE(ending->GetStrips().front().board->y, -448 - 60);
    EXPECT_EQ(ending->GetStrips().front().number, 4);
    rig.Advance(3900);
    rig.Frame();
    EXPECT_EQ(Current(), ending);
    rig.Advance(200);
    rig.Frame();
    EXPECT_EQ(Current(), &rig.Scene());
    ASSERT_TRUE(UntilBackAt("after", 3));
    EXPECT_FALSE(sounds.Exists(Scenes::EndingScene::SongName));

    // A click in the first three seconds starts the song; a second returns.
    Start({"<ending>", "<after>"});
    rig.Frame(2);
    ending = CurrentAs<Scenes::EndingScene>();
    ASSERT_NE(ending, nullptr);
    UntilFadedIn();
    rig.Click();
    rig.Frame(2);
    EXPECT_EQ(ending->GetPhase(), Scenes::EndingScene::Rolling);
    EXPECT_TRUE(sounds.Exists(Scenes::EndingScene::SongName));
    rig.Click();
    ASSERT_TRUE(UntilBackAt("after", 6));
}

// A frame that comes several strips late (a stall, a suspend) finds the
// column where the time puts it, and the roll still ends on time.
TEST_F(CalledSceneTest, TheStaffRollCatchesUpAfterALongFrame)
{
    Start({"<ending>", "<after>"});
    rig.Frame(2);
    auto* ending = CurrentAs<Scenes::EndingScene>();
    ASSERT_NE(ending, nullptr);
    ASSERT_EQ(ending->GetStrips().size(), 5u);
    rig.Advance(3000);
    rig.Frame();
    ASSERT_EQ(ending->GetPhase(), Scenes::EndingScene::Rolling);
    const uint32_t start = Rig::Now();
    const float speed = ending->GetSpeed();
    const auto period = static_cast<uint32_t>(std::trunc(1024.0f / speed));
    // Three and a half strips in one frame: strips 0 and 1 are gone, strip
    // 2 is leaving at the top, strip 3 rises below it, strip 4 waits.
    rig.Advance(period * 3 + period / 2);
    rig.Frame();
    const auto rise = static_cast<int>(static_cast<float>((Rig::Now() - start) % period) * speed);
    ASSERT_EQ(ending->GetStrips().size(), 3u);
    EXPECT_EQ(ending->GetStrips()[0].number, 2);
    EXPECT_EQ(ending->GetStrips()[0].board->y, 576 - rise - 1024);
    EXPECT_EQ(ending->GetStrips()[1].active, 1);
    EXPECT_EQ(ending->GetStrips()[1].board->y, 576 - rise);
    EXPECT_EQ(ending->GetStrips()[2].active, 0);
    // Past the end in one frame: the last strip rests on the bottom.
    rig.Advance(period * 4);
    rig.Frame();
    EXPECT_EQ(ending->GetRolling(), 0);
    ASSERT_EQ(ending->GetStrips().size(), 1u);
    EXPECT_EQ(ending->GetStrips().front().number, 4);
    EXPECT_EQ(ending->GetStrips().front().board->y, -448);
    rig.Advance(4100);
    rig.Frame();
    EXPECT_EQ(Current(), &rig.Scene());
    ASSERT_TRUE(UntilBackAt("after", 3));
}

TEST(StaffRollWithoutSong, RollsAtTheFallbackPaceAndStillReturns)
{
    // No engine at all: no song, no pictures. The roll keeps to a song of a
    // minute, and with no strip a click returns.
    Testing::LogCapture log;
    Testing::ManualClock::now = 5000;
    Platform::SetClockSource(&Testing::ManualClock::Read);
    {
        Scenes::EndingScene ending;
        ending.Initialize();
        EXPECT_TRUE(ending.GetStrips().empty());
        Testing::ManualClock::now += 3001;
        ending.Update();
        EXPECT_EQ(ending.GetPhase(), Scenes::EndingScene::Rolling);
        EXPECT_FLOAT_EQ(ending.GetSpeed(), 5568.0f / (60000.0f * 1.1f));
        EXPECT_TRUE(log.Contains("the song dotM20 has no length")) << log.All();
        for (int k = 0; k < 10; ++k) {
            Testing::ManualClock::now += 10000;
            ending.Update();
        }
        EXPECT_FALSE(ending.HasReturned());
        ending.OnLeftButtonDown(nullptr);
        EXPECT_TRUE(ending.HasReturned());
        ending.Finalize();
    }
    Platform::SetClockSource(nullptr);
}

} // namespace
