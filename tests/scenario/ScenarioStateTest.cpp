#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "effects/EffectManager.h"
#include "effects/ExchangeEffect.h"
#include "objects/ObjectManager.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/EffectWaitState.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "scene/SceneManager.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

using Rig = Testing::ScenarioRig;

// An object on a layer that follows a voice, as a character's mouth does.
class LevelProbe : public Objects::Object, public Audio::SoundManager::IGainListener {
public:
    void OnGain(uint16_t, int32_t) override { ++reports; }
    int reports = 0;
};

// The scenario's states driven frame by frame on the rig: pages made by the
// test commands, the clock the rig's.
class ScenarioStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ok());
        Objects::Text::SetMessageSpeedSource(&Testing::ScenarioRig::FastLetters);
        Preference().automodespeed = 1;
        Preference().selectstop = 1;
    }
    void TearDown() override { Objects::Text::SetMessageSpeedSource(nullptr); }
    static Variable::Preference& Preference() { return *Variable::Preference::GetInstance(); }
    Scenario::ScenarioConductor& Conductor() { return rig.Conductor(); }
    int State() { return Conductor().stateId; }
    // A script of pages: each line a text line (so the read marks know it)
    // with its text and a page end.
    void Pages(const std::string& name, const std::vector<std::string>& texts, const std::string& extra = "")
    {
        std::vector<std::string> lines;
        for (const std::string& text : texts)
            lines.push_back("<textboxtype>" + extra + "<t_say text=\"" + text + "\"><t_pb>");
        rig.WriteScript(name, lines);
    }
    // Frames until the state leaves `state`; the clock at that frame, or 0.
    uint32_t LeaveTime(int state, int limit = 2000)
    {
        return rig.FrameUntil([&] { return State() != state; }, limit) ? Rig::Now() : 0;
    }

    Rig rig;
};

TEST_F(ScenarioStateTest, ThePageEndRevealsThenLeavesOnTheNextClick)
{
    Pages("pages", {"あいうえお", "か"});
    rig.Start("pages");
    rig.Frame();
    ASSERT_EQ(State(), 5);
    Objects::TextBox* box = rig.Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->body.GetLetterCount(), 5u);
    EXPECT_FALSE(box->body.IsRevealed());

    rig.Click();
    rig.Frame(2);
    EXPECT_EQ(State(), 5);
    EXPECT_TRUE(box->body.IsRevealed());
    EXPECT_FALSE(Scenario::AlreadyReadTextManager::GetInstance()->IsRead("pages", 0));

    rig.Click();
    rig.Frame(2);
    EXPECT_EQ(State(), 1);
    EXPECT_TRUE(Scenario::AlreadyReadTextManager::GetInstance()->IsRead("pages", 0));
    // The next page starts on a fresh window.
    rig.Frame();
    EXPECT_EQ(State(), 5);
    EXPECT_EQ(box->body.GetLetterCount(), 1u);
}

TEST_F(ScenarioStateTest, WhatCountsAsAClick)
{
    struct InputCase {
        const char* title;
        std::function<void(Rig&)> input;
        bool advances;
    };
    const std::vector<InputCase> cases = {
        {"left click", [](Rig& r) { r.Click(); }, true},
        {"Return", [](Rig& r) { r.Press(SDL_SCANCODE_RETURN); }, true},
        {"keypad Enter", [](Rig& r) { r.Press(SDL_SCANCODE_KP_ENTER); }, true},
        {"wheel", [](Rig& r) { r.Wheel(-1); }, true},
        {"right click", [](Rig& r) { r.Click(512, 200, SDL_BUTTON_RIGHT); }, false},
        {"space", [](Rig& r) { r.Press(SDL_SCANCODE_SPACE); }, false},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.title);
        Pages("input", {"あ", "い"});
        rig.Start("input");
        rig.Frame();
        ASSERT_EQ(State(), 5);
        rig.Box()->body.RevealAll();
        c.input(rig);
        rig.Frame(3);
        EXPECT_EQ(Scenario::AlreadyReadTextManager::GetInstance()->IsRead("input", 0), c.advances);
        Scenario::AlreadyReadTextManager::GetInstance()->SetReadFlag("input", 0, false);
    }
}

TEST_F(ScenarioStateTest, APendingToolbarCommandDropsThePageClickAndKeepsTheKeyWaitClick)
{
    Pages("pending", {"あ", "い"});
    rig.Start("pending");
    rig.Frame(10);
    rig.Scene().pendingButton = Scenes::ScenarioScene::kDeciding; // a click animation runs
    rig.Click();
    rig.Frame(2);
    rig.Scene().pendingButton.clear();
    rig.Frame(3);
    EXPECT_EQ(State(), 5); // dropped

    rig.WriteScript("keywait", {"<t_say text=\"あ\"><t_wait key=\"1\">", "<t_say text=\"い\"><t_pb>"});
    rig.Start("keywait");
    rig.Frame(10);
    ASSERT_EQ(State(), 2);
    rig.Scene().pendingButton = Scenes::ScenarioScene::kDeciding; // a click animation runs
    rig.Click();
    rig.Frame(3);
    EXPECT_EQ(State(), 2);
    rig.Scene().pendingButton.clear();
    rig.Frame();
    EXPECT_EQ(State(), 1); // kept

    // The quick load is greyed inside a page: a click on it is lost, and the
    // page waits on as it was.
    rig.Start("keywait");
    rig.Frame(10);
    ASSERT_EQ(State(), 2);
    const Controls::Button* quickLoad = rig.Box()->FindButton("tbU_QLOAD");
    ASSERT_NE(quickLoad, nullptr);
    ASSERT_EQ(quickLoad->enabled, 0);
    rig.Box()->body.RevealAll();
    rig.Click(static_cast<int>(quickLoad->x) + quickLoad->width / 2,
              static_cast<int>(quickLoad->y) + quickLoad->height / 2);
    rig.Frame(30);
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(rig.Box()->body.GetLetterCount(), 1u);
    EXPECT_TRUE(rig.Scene().pendingButton.empty());
    rig.Click();
    rig.Frame(3);
    EXPECT_EQ(rig.Box()->body.GetLetterCount(), 2u); // a click on the page goes on
}

struct TimingCase {
    const char* title;
    int mode;
    std::string script;
    int waitState;
    uint32_t after; // ms from the wait's start to the frame that leaves it
};

TEST_F(ScenarioStateTest, TimedWaitsByPlayMode)
{
    const std::string twenty = "あいうえおかきくけこさしすせそたちつてと";
    const std::vector<TimingCase> cases = {
        {"key wait of 3000 ms, Normal", Scenario::PlayNormal, "<t_say text=\"あ\"><t_wait key=\"1\" time=\"3000\">", 2,
         3000},
        {"key wait, Auto: one letter at 400 ms", Scenario::PlayAuto,
         "<t_say text=\"あ\"><t_wait key=\"1\" time=\"3000\">", 2, 400},
        {"time wait of 1000 ms, Normal", Scenario::PlayNormal, "<t_wait time=\"1000\">", 3, 1000},
        {"time wait of 1000 ms, Auto", Scenario::PlayAuto, "<t_wait time=\"1000\">", 3, 1000},
        {"time wait, SkipAll", Scenario::PlaySkipAll, "<t_wait time=\"1000\">", 3, 0},
        {"page of 20 letters without a voice, Auto", Scenario::PlayAuto,
         "<textboxtype><t_say text=\"" + twenty + "\"><t_pb>", 5, 8000},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.title);
        rig.WriteScript("timing", {c.script, "<t_wait key=\"1\">"});
        Conductor().playMode = c.mode;
        rig.Start("timing");
        rig.Frame();
        ASSERT_EQ(State(), c.waitState);
        const uint32_t start = Conductor().waitStart;
        const uint32_t left = LeaveTime(c.waitState);
        ASSERT_NE(left, 0u);
        EXPECT_GE(left - start, c.after);
        EXPECT_LT(left - start, c.after + 2 * Rig::kFrameMs);
        Conductor().Close();
    }
    Conductor().playMode = Scenario::PlayNormal;
}

TEST_F(ScenarioStateTest, AutoWaitsForThePagesVoice)
{
    const std::string twenty = "あいうえおかきくけこさしすせそたちつてと";
    for (const int speed : {1, 0}) {
        SCOPED_TRACE(speed);
        Preference().automodespeed = speed;
        rig.WriteScript("voiced", {"<textboxtype><t_voice name=\"A0001\"><t_say text=\"" + twenty + "\"><t_pb>",
                                   "<t_wait key=\"1\">"});
        Conductor().playMode = Scenario::PlayAuto;
        rig.Start("voiced");
        rig.Frame();
        ASSERT_EQ(State(), 5);
        ASSERT_TRUE(Audio::SoundManager::GetInstance()->Exists("A0001"));
        const uint32_t started = Rig::Now();
        // The voice plays to its end; its end restarts the count.
        uint32_t endedAt = 0;
        uint32_t leftAt = 0;
        for (int frame = 0; frame < 2000 && leftAt == 0; ++frame) {
            rig.Frame();
            if (endedAt == 0 && rig.Box()->voiceEnded == 1)
                endedAt = Rig::Now();
            if (State() != 5)
                leftAt = Rig::Now();
        }
        ASSERT_NE(endedAt, 0u);
        ASSERT_NE(leftAt, 0u);
        EXPECT_GT(endedAt - started, 300u); // the voice played for a while first
        const uint32_t expected = speed == 1 ? 2000 : 0;
        EXPECT_GE(leftAt - endedAt, expected);
        EXPECT_LT(leftAt - endedAt, expected + 2 * Rig::kFrameMs);
        Conductor().Close();
    }
    Conductor().playMode = Scenario::PlayNormal;
}

// A key wait inside a page ends the page's voice for the page's own waits:
// the Auto page end after it times its letters as a page without a voice.
// The page keeps the voice for its backlog record.
TEST_F(ScenarioStateTest, AKeyWaitEndsThePagesVoiceForItsWaitsButNotForItsBacklog)
{
    rig.WriteScript("ended", {"<textboxtype><t_voice name=\"A0001\"><t_say text=\"あ\"><t_wait key=\"1\">",
                              "<t_say text=\"い\"><t_pb>", "<t_wait key=\"1\">"});
    Conductor().playMode = Scenario::PlayAuto;
    rig.Start("ended");
    ASSERT_TRUE(rig.FrameUntil([&] { return State() == 5; }, 2000));
    EXPECT_TRUE(rig.Box()->pageVoice.empty());
    EXPECT_FALSE(Audio::SoundManager::GetInstance()->Exists("A0001"));
    // What the page's backlog record takes as its voice.
    EXPECT_EQ(rig.Box()->endedVoice, "A0001");
    const uint32_t pageEnd = Conductor().waitStart;
    const uint32_t left = LeaveTime(5);
    // Two letters at speed 1 without a voice: 400 ms each (with one, 100).
    EXPECT_GE(left - pageEnd, 800u);
    EXPECT_LT(left - pageEnd, 800u + 2 * Rig::kFrameMs);
    Conductor().playMode = Scenario::PlayNormal;
}

TEST_F(ScenarioStateTest, AVoiceReleasedWithoutItsEndNoticeEndsTheAutoWait)
{
    rig.WriteScript("released", {"<textboxtype><t_voice name=\"A0001\"><t_say text=\"あ\"><t_pb>", "<t_wait key=\"1\">"});
    Conductor().playMode = Scenario::PlayAuto;
    rig.Start("released");
    rig.Frame(5);
    ASSERT_EQ(State(), 5);
    ASSERT_EQ(rig.Box()->voiceEnded, 0);
    rig.Box()->body.RevealAll();
    Audio::SoundManager::GetInstance()->Release("A0001"); // as a skip or a clear does, in silence
    rig.Frame();
    EXPECT_EQ(rig.Box()->voiceEnded, 1);
    const uint32_t ended = Conductor().waitStart;
    EXPECT_EQ(ended, Rig::Now());
    const uint32_t left = LeaveTime(5);
    EXPECT_GE(left - ended, 100u); // one letter with a voice at speed 1
    EXPECT_LT(left - ended, 100u + 2 * Rig::kFrameMs);
    Conductor().playMode = Scenario::PlayNormal;
}

TEST_F(ScenarioStateTest, SkipReadStopsAtAnUnreadPageAndPlaysItsVoice)
{
    Scenario::AlreadyReadTextManager& marks = *Scenario::AlreadyReadTextManager::GetInstance();
    rig.WriteScript("skip", {"<textboxtype><t_say text=\"あ\"><t_pb>",
                             "<textboxtype><t_voice name=\"A0001\"><t_say text=\"い\"><t_pb>", "<t_wait key=\"1\">"});
    ASSERT_TRUE(marks.ScanScript("skip"));
    marks.MarkRead("skip", 0);
    // The voice-target layers, blanks and commas between them: the probe on
    // the second follows the voice the skip stop plays.
    rig.Scene().voiceTarget = "立ち絵中, 立ち絵左";
    LevelProbe probe;
    const int probeLayer = Objects::ObjectManager::LayerIndex("立ち絵左");
    rig.Scene().GetObjectManager().Add(&probe, probeLayer, &probe);
    for (const int mode : {Scenario::PlaySkipRead, Scenario::PlaySkipAll}) {
        SCOPED_TRACE(mode);
        Conductor().playMode = mode;
        rig.Start("skip");
        // The read page passes; the skip modes play no voice of their own
        // (the test voice command plays it, as the real one does outside skips,
        // so it is released here as the skip would have left it).
        rig.FrameUntil([&] { return rig.Box()->pageScriptLine == 1 && State() == 5; }, 50);
        Audio::SoundManager::GetInstance()->Release("A0001");
        rig.Frame();
        if (mode == Scenario::PlaySkipRead) {
            EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
            EXPECT_EQ(State(), 5);
            EXPECT_TRUE(Audio::SoundManager::GetInstance()->Exists("A0001"));
            EXPECT_EQ(rig.Box()->voiceEnded, 0);
            probe.reports = 0;
            rig.Frame(10);
            EXPECT_GT(probe.reports, 0);
        } else {
            EXPECT_EQ(Conductor().playMode, Scenario::PlaySkipAll);
            EXPECT_NE(State(), 5);
            EXPECT_TRUE(marks.IsRead("skip", 1));
            EXPECT_TRUE(rig.Box()->pageVoice.empty());
        }
        Conductor().Close();
        marks.SetReadFlag("skip", 1, false);
    }
    Audio::SoundManager::GetInstance()->RemoveGainListener(&probe);
    rig.Scene().GetObjectManager().Remove(&probe, probeLayer);
    Conductor().playMode = Scenario::PlayNormal;
}

TEST_F(ScenarioStateTest, ReturningFromAChildSceneWithAndWithoutSelectStop)
{
    for (const int selectStop : {1, 0}) {
        SCOPED_TRACE(selectStop);
        Preference().selectstop = selectStop;
        rig.WriteScript("child", {"<t_answer id=\"8\">", "<t_wait key=\"1\">"});
        Conductor().playMode = Scenario::PlayAuto;
        rig.Start("child");
        rig.Frame();
        ASSERT_EQ(State(), 8);
        Variable::PlayData::GetInstance()->jumpLock = 1;
        rig.Frame();
        EXPECT_NE(State(), 8);
        // Leaving the wait closes the choice lock.
        EXPECT_EQ(Variable::PlayData::GetInstance()->jumpLock, 0);
        EXPECT_EQ(Conductor().playMode, selectStop ? Scenario::PlayNormal : Scenario::PlayAuto);
        Conductor().Close();
    }
    Conductor().playMode = Scenario::PlayNormal;
}

TEST_F(ScenarioStateTest, ATransitionThatNeverReleasesEndsTheWaitAfterThirtySeconds)
{
    Effects::EffectManager& effects = *Effects::EffectManager::GetInstance();
    auto transition = std::make_unique<Effects::ExchangeEffect>();
    transition->name = "stuck";
    effects.SetCurrentExchangeEffect(transition.get());
    rig.WriteScript("effect", {"<t_answer id=\"7\">", "<t_wait key=\"1\">"});
    rig.Start("effect");
    rig.Frame();
    ASSERT_EQ(State(), 7);
    const uint32_t entered = Rig::Now();
    const uint32_t left = LeaveTime(7, 3000);
    EXPECT_GT(left - entered, Scenario::EffectWaitState::kLimitMs);
    EXPECT_LT(left - entered, Scenario::EffectWaitState::kLimitMs + 2 * Rig::kFrameMs);
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_TRUE(rig.log.Contains("screen transition \"stuck\" did not let the scenario go on"));

    // A transition in phase 1 lets the scenario go on at once.
    transition->phase = 1;
    effects.SetCurrentExchangeEffect(transition.get());
    rig.Start("effect");
    rig.Frame(2);
    EXPECT_NE(State(), 7);
    effects.SetCurrentExchangeEffect(nullptr);
}

TEST_F(ScenarioStateTest, StoppedMissingAndEndingStates)
{
    // An answer without a state stands, logged once.
    rig.WriteScript("four", {"<t_answer id=\"9\">", "<t_say text=\"あ\">"});
    rig.Start("four");
    rig.Frame(3);
    EXPECT_EQ(State(), 9);
    const std::string all = rig.log.All();
    EXPECT_NE(all.find("no state for id 9"), std::string::npos);
    EXPECT_EQ(all.find("no state for id 9"), all.rfind("no state for id 9"));

    // A command answering 0 stops the scenario; nothing runs after it, the
    // delayed commands neither.
    rig.WriteScript("stop", {"<t_answer id=\"0\">", "<t_say text=\"あ\">"});
    rig.Start("stop");
    Conductor().GetExecutor().Defer(std::make_unique<Scenario::Element>("se"), 0);
    const size_t before = rig.Dispatched().size();
    rig.Frame(3);
    EXPECT_EQ(State(), 0);
    ASSERT_EQ(rig.Dispatched().size(), before + 2); // the due "se", then the answer
    EXPECT_EQ(rig.Dispatched().back(), "t_answer@0");
    Conductor().GetExecutor().Defer(std::make_unique<Scenario::Element>("se"), 0);
    rig.Frame(3);
    EXPECT_EQ(rig.Dispatched().size(), before + 2);
    Conductor().GetExecutor().DiscardDeferred();
}

} // namespace

namespace {

// Settings whose window list has no "dialogue": the scene says so, and the
// page waits do without a window.
TEST_F(ScenarioStateTest, ASceneWithoutADialogueWindow)
{
    Setting::SettingManager& settings = *Setting::SettingManager::GetInstance();
    const auto windows = settings.TextBox.TextBox;
    auto& list = settings.TextBox.TextBox;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& item) { return item.Type == "dialogue"; }),
               list.end());
    const std::string buttons = settings.System.CgClick;
    settings.System.CgClick = "missing_layout";
    auto* scene = dynamic_cast<Scenes::ScenarioScene*>(rig.Manager().CreateScene("ScenarioScene"));
    ASSERT_NE(scene, nullptr);
    rig.Manager().ClearPendingInitialization();
    scene->Initialize();
    settings.TextBox.TextBox = windows;
    settings.System.CgClick = buttons;
    EXPECT_TRUE(rig.log.Contains("the TextBox settings have no \"dialogue\" window"));
    EXPECT_TRUE(rig.log.Contains("event-picture buttons not loaded(missing_layout)"));
    EXPECT_TRUE(scene->GetEventGraphicButtons().GetChildren().empty());
    EXPECT_EQ(scene->GetCurrentTextBox(), nullptr);
    EXPECT_EQ(scene->FindTextBox("history"), nullptr);

    rig.WriteScript("nobox", {"<t_say text=\"あ\"><t_pb>", "<t_wait key=\"1\">"});
    Scenario::ScenarioConductor& conductor = scene->GetConductor();
    conductor.Start("nobox");
    scene->Update();
    EXPECT_EQ(conductor.stateId, 5);
    EXPECT_EQ(conductor.restartFlag, 1); // kept while there is no window to reset
    const Utility::Point point{10, 10};
    conductor.OnLeftButtonUp(point);
    scene->Update();
    EXPECT_EQ(conductor.stateId, 1);

    // The scene's own handling, the toolbar and the jump find no window and
    // leave the scenario as it is.
    scene->Update();
    ASSERT_EQ(conductor.stateId, 2); // the key wait
    scene->OnRightButtonDown(&point);
    scene->OnRightButtonUp(&point);
    scene->OnToolbarButton("tbU_x");
    scene->EnableEventGraphicButton(1);
    scene->OnActivate();
    Preference().jumpmode = 1;
    scene->OnToolbarButton("tbU_JUMP");
    EXPECT_EQ(conductor.playMode, Scenario::PlayJump);
    scene->StopJump();
    conductor.playMode = Scenario::PlayNormal;
    EXPECT_EQ(scene->GetCurrentTextBox(), nullptr);
    EXPECT_TRUE(scene->pendingButton.empty());
}

} // namespace
