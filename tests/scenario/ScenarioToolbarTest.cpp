/*
 * Tests the scenario scene's toolbar: buttons open menu screens over the running scenario, switch
 * between normal, auto, skip and jump play, and quick-save. Each test builds a ScenarioRig in
 * Start from a table of scene creators and then drives it frame by frame. Most buttons are carried
 * out through Press, which sets the scene's pendingButton as a finished click would. MenuProbe
 * screens record what the scene set on them, so a test reads how each screen was prepared and
 * checks that the scenario sits still under it. SetUp installs a fast letter-speed source on Text,
 * and TearDown destroys the rig before removing it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "objects/BoardObject.h"
#include "objects/ColorBoard.h"
#include "objects/ObjectManager.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioMenuScreens.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/SetCommand.h"
#include "scene/SceneManager.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

using Rig = Testing::ScenarioRig;
using Scenes::ScenarioScene;

// A menu screen as the game-screen issues build them: it records how the
// scenario prepared it.
class MenuProbe : public Scenes::Scene,
                  public Scenes::ISaveLoadScreen,
                  public Scenes::IBackgroundScreen,
                  public Scenes::IEventGraphicScreen {
public:
    // Only a save or load press calls this; mode stays -1 for every other screen, and the cases
    // table uses -1 for that.
    void SetMode(int value) override { mode = value; }
    void SetBackground(std::unique_ptr<Objects::BoardObject> board) override { background = std::move(board); }
    // The viewer's entry point: it receives the event picture's name and the page the scene
    // enabled the button with.
    void Open(const std::string& name, std::int32_t value) override
    {
        eventGraphic = name;
        page = value;
    }
    void SetOpenedFromScenario() override { fromScenario = true; }
    // The probe owns the background board it was handed, so it finalizes that board before
    // finalizing the scene itself.
    void Finalize() override
    {
        if (background != nullptr)
            background->Finalize();
        Scene::Finalize();
    }

    // These defaults mean "never prepared", so a test can tell which calls the scene made on each
    // screen.
    int mode = -1;
    std::unique_ptr<Objects::BoardObject> background;
    std::string eventGraphic;
    std::int32_t page = -1;
    bool fromScenario = false;
};
Scenes::Scene* NewProbe() { return new MenuProbe(); }
class PlainScene : public Scenes::Scene {};
Scenes::Scene* NewPlain() { return new PlainScene(); }

// Every screen the toolbar opens gets a MenuProbe. TitleScene gets a PlainScene so that the back
// test can find the title by its type.
const Rig::SceneCreators kMenus = {
    {"SaveLoadScene", &NewProbe}, {"WordScene", &NewProbe},      {"HistoryScene", &NewProbe},
    {"StatusScene", &NewProbe},   {"ConfigScene", &NewProbe},    {"QuickLoadScene", &NewProbe},
    {"EventGraphicScene", &NewProbe}, {"TitleScene", &NewPlain},
};

using Testing::Play;
using Testing::Preference;

class ScenarioToolbarTest : public ::testing::Test {
protected:
    void SetUp() override { Objects::Text::SetMessageSpeedSource(&Testing::ScenarioRig::FastLetters); }
    // The rig goes first, while the message-speed source is still installed; the source is cleared
    // only after that.
    void TearDown() override
    {
        rig.reset();
        Objects::Text::SetMessageSpeedSource(nullptr);
    }
    // The rig with these scenes, waiting on the first of eight pages.
    void Start(const Rig::SceneCreators& scenes = kMenus)
    {
        // An ASSERT inside this helper returns only from Start. Each test then goes on with
        // whatever rig state was reached.
        rig = std::make_unique<Rig>(scenes);
        ASSERT_TRUE(rig->Ok());
        rig->WritePages("page", 8);
        rig->Start("page");
        rig->Frame();
        // After one frame on the eight written pages the conductor must be in state 5. The later
        // checks expect the scenario to stay in that state while a screen is open.
        ASSERT_EQ(Conductor().stateId, 5);
    }
    ScenarioScene& Scene() { return rig->Scene(); }
    Scenario::ScenarioConductor& Conductor() { return rig->Conductor(); }
    Objects::TextBox& Box() { return *rig->Box(); }
    int Visible(const char* child) { return Box().windowLayout.FindChild(child)->visible; }
    int Checked(const char* button) { return Box().FindButton(button)->checked; }
    // Carries out a button as a completed click does.
    void Press(const std::string& name)
    {
        // This skips the click and its zoom animation. The single frame is the one in which the
        // scene carries out the pending button and clears it.
        Scene().pendingButton = name;
        rig->Frame();
    }
    SQLite::Connection& Save() { return IO::DataBaseManager::GetInstance()->GetSaveDataBase(); }

    std::unique_ptr<Rig> rig;
};

TEST_F(ScenarioToolbarTest, TheButtonsOpenTheirScreensOverTheScene)
{
    Start();
    struct Case {
        const char* button;
        const char* screen; // empty: nothing opens
        int mode;
        bool background;
    };
    // An empty screen means the press must leave the scenario current, keep the scene count and
    // keep Normal play. With jumpmode 0, tbU_JUMP falls into this group, and so does an unknown
    // name.
    const std::vector<Case> cases = {
        {"tbD_SAVE", "SaveLoadScene", 0, false},  {"tbD_LOAD", "SaveLoadScene", 1, false},
        {"tbD_WORDS", "WordScene", -1, false},    {"tbD_HISTORY", "HistoryScene", -1, true},
        {"tbD_STATUS", "StatusScene", -1, false}, {"tbD_CONFIG", "ConfigScene", -1, false},
        {"tbU_QLOAD", "QuickLoadScene", -1, true}, {"tb_CGClick", "EventGraphicScene", 1, false},
        {"tbU_JUMP", "", -1, false},              {"no_such_button", "", -1, false},
    };
    Preference().jumpmode = 0;
    Play().eventGraphic = "ev01a";
    // The viewer case below expects page 4, which is the value enabled here.
    Scene().EnableEventGraphicButton(4);
    // A drawn frame gives the save button a screen to capture and the cross-fade a last frame to
    // copy.
    rig->DrawFrame();
    const std::string capture = IO::SaveManager::GetInstance()->GetCapturePath();
    // Removing the capture first means the exists check in the tbD_SAVE case can only pass if that
    // press wrote a new one.
    std::filesystem::remove(capture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The scene count before the press is compared after the return, so every screen must
        // leave the manager's list again.
        const size_t scenes = rig->Manager().GetScenes().size();
        Press(c.button);
        EXPECT_TRUE(Scene().pendingButton.empty());
        Scenes::Scene* current = rig->Manager().GetCurrentScene();
        if (*c.screen == '\0') {
            EXPECT_EQ(current, &Scene());
            EXPECT_EQ(rig->Manager().GetScenes().size(), scenes);
            EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
            continue;
        }
        auto* probe = dynamic_cast<MenuProbe*>(current);
        ASSERT_NE(probe, nullptr);
        // Called over the scenario with a cross-fade from its last frame.
        EXPECT_NE(rig->Manager().GetOverlay().FindInLayer(Scenes::SceneManager::SnapshotLayer,
                                                          Scenes::SceneManager::SnapshotName),
                  nullptr);
        EXPECT_EQ(probe->GetParent(), &Scene());
        EXPECT_EQ(probe->mode, c.mode);
        EXPECT_EQ(probe->background != nullptr, c.background);
        if (c.background) {
            EXPECT_NE(probe->background->GetBoard(), nullptr);
            // A screen that takes a background gets it fully opaque and 1024 wide.
            EXPECT_EQ(probe->background->alpha, 255);
            EXPECT_EQ(probe->background->rect.w, 1024);
        }
        if (std::string(c.button) == "tb_CGClick") {
            EXPECT_EQ(probe->eventGraphic, "ev01a");
            EXPECT_EQ(probe->page, 4);
            EXPECT_TRUE(probe->fromScenario);
        }
        if (std::string(c.button) == "tbD_SAVE") {
            EXPECT_TRUE(std::filesystem::exists(capture)); // the thumbnail of the scenario screen
        }
        // The scenario stands under the screen and resumes when it returns.
        rig->Frame(3);
        EXPECT_EQ(Conductor().stateId, 5);
        rig->Manager().ReturnScene(probe);
        rig->Frame();
        EXPECT_EQ(rig->Manager().GetCurrentScene(), &Scene());
        EXPECT_EQ(rig->Manager().GetScenes().size(), scenes);
    }

    // Without an event picture the viewer is not opened.
    Play().eventGraphic.clear();
    // Same button, but with the picture name cleared; this press must open nothing.
    Press("tb_CGClick");
    EXPECT_EQ(rig->Manager().GetCurrentScene(), &Scene());
}

TEST_F(ScenarioToolbarTest, AScreenOfAnotherClassIsNotKept)
{
    // PlainScene implements none of the screen interfaces. The history screen needs a background,
    // so the scene discards it and logs why. The save screen is still opened, just without being
    // prepared.
    Start({{"HistoryScene", &NewPlain}, {"SaveLoadScene", &NewPlain}});
    const size_t scenes = rig->Manager().GetScenes().size();
    Press("tbD_HISTORY");
    EXPECT_EQ(rig->Manager().GetCurrentScene(), &Scene());
    EXPECT_EQ(rig->Manager().GetScenes().size(), scenes);
    EXPECT_TRUE(rig->log.Contains("\"HistoryScene\" takes no background"));

    // A save screen of another class opens unprepared.
    Press("tbD_SAVE");
    EXPECT_NE(dynamic_cast<PlainScene*>(rig->Manager().GetCurrentScene()), nullptr);
}

TEST_F(ScenarioToolbarTest, BackLeavesForTheParentOrANewTitle)
{
    Start();
    ScenarioScene* scenario = &Scene();
    // The rig has no parent above the scenario here, so back opens TitleScene, a PlainScene in
    // kMenus. The scenario must then be gone from the manager's list.
    Press("!_back");
    EXPECT_NE(dynamic_cast<PlainScene*>(rig->Manager().GetCurrentScene()), nullptr);
    const auto& scenes = rig->Manager().GetScenes();
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), static_cast<Scenes::Scene*>(scenario)), 0);
}

// A click is carried out after its animation completes, never inside the
// button's handler; it waits while the popup is open; an animation that
// cannot complete is given up.
TEST_F(ScenarioToolbarTest, ThePendingButton)
{
    Start();
    Controls::Button* autoButton = Box().FindButton("tbU_AUTO");
    ASSERT_NE(autoButton, nullptr);
    // This point is taken to hit tbU_AUTO. Two frames later the zoom is running, the scene shows
    // kDeciding, and play is still Normal.
    rig->Click(876, 548);
    rig->Frame(2);
    EXPECT_EQ(Scene().pendingButton, ScenarioScene::kDeciding);
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
    ASSERT_TRUE(rig->FrameUntil([&] { return Scene().pendingButton.empty(); }, Controls::Button::ZoomUpdates + 2));
    EXPECT_EQ(Conductor().playMode, Scenario::PlayAuto);
    EXPECT_EQ(Box().pageScriptLine, 0); // the page did not take the click

    // Held while the popup is open, carried out once it closed.
    Scene().GetTipsBox().state = Objects::TipsBox::Shown;
    Press("tbU_AUTO");
    EXPECT_EQ(Scene().pendingButton, "tbU_AUTO");
    EXPECT_EQ(Conductor().playMode, Scenario::PlayAuto);
    Scene().GetTipsBox().state = Objects::TipsBox::Hidden;
    rig->Frame();
    EXPECT_TRUE(Scene().pendingButton.empty());
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);

    // The event-picture button opens the viewer the same way.
    Play().eventGraphic = "ev01a";
    Scene().EnableEventGraphicButton(1);
    rig->Click(952, 64);
    rig->Frame(3); // the pointer reaches the button, then the press and the release
    EXPECT_EQ(Scene().pendingButton, ScenarioScene::kDeciding);
    ASSERT_TRUE(rig->FrameUntil([&] { return Scene().pendingButton.empty(); }, Controls::Button::ZoomUpdates + 2));
    auto* viewer = dynamic_cast<MenuProbe*>(rig->Manager().GetCurrentScene());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->eventGraphic, "ev01a");
    // Clicks made while a cross-fade snapshot is on the overlay are ignored, so the test waits up
    // to 60 frames for it to go.
    rig->Manager().ReturnScene(viewer);
    // The cross-fades hold the input.
    ASSERT_TRUE(rig->FrameUntil([&] {
        return rig->Manager().GetOverlay().FindInLayer(Scenes::SceneManager::SnapshotLayer,
                                                       Scenes::SceneManager::SnapshotName) == nullptr;
    }, 60));

    // Hiding the window during the zoom hides the event-picture buttons, which
    // are then no longer updated: the click that cannot complete is dropped
    // after 60 updates, and the next one works.
    rig->Click(952, 64);
    rig->Frame(3);
    ASSERT_EQ(Scene().pendingButton, ScenarioScene::kDeciding);
    // The right click hides the window partway through the zoom. Frames since the click then run 3
    // + 2 + (kDecidingLimit - 8) = kDecidingLimit - 3, still pending. The next 4 frames reach
    // kDecidingLimit + 1, and within them the click is dropped.
    rig->Click(512, 200, SDL_BUTTON_RIGHT);
    rig->Frame(2);
    ASSERT_EQ(Scene().GetEventGraphicButtons().visible, 0);
    rig->Frame(ScenarioScene::kDecidingLimit - 8);
    EXPECT_EQ(Scene().pendingButton, ScenarioScene::kDeciding);
    rig->Frame(4);
    EXPECT_TRUE(Scene().pendingButton.empty());
    EXPECT_TRUE(rig->log.Contains("did not complete"));
    Press("tbU_AUTO");
    EXPECT_EQ(Conductor().playMode, Scenario::PlayAuto);
}

TEST_F(ScenarioToolbarTest, AQuickSaveWritesOnlyIntoTheRing)
{
    Start();
    // Both damaged values lie outside the quick-save ids. Deserialize reloads them into
    // Preference, and emptying playdata makes the count checks see only this save.
    for (const int damaged : {5, 9999}) {
        SCOPED_TRACE(damaged);
        ASSERT_TRUE(Save().Execute("UPDATE systemdata SET lastquicksaveid = " + std::to_string(damaged)));
        ASSERT_TRUE(Preference().Deserialize(Save()));
        ASSERT_TRUE(Save().Execute("DELETE FROM playdata"));
        Press("tbU_QSAVE");
        EXPECT_EQ(Testing::QueryInt(Save(), "SELECT count(*) FROM playdata WHERE id = 100"), 1);
        EXPECT_EQ(Testing::QueryInt(Save(), "SELECT count(*) FROM playdata"), 1);
        // Whatever the damaged value, the save lands at id 100 and the recorded last id becomes
        // 101.
        EXPECT_EQ(Preference().lastquicksaveid, 101);
    }
}

TEST_F(ScenarioToolbarTest, AutoAndSkip)
{
    Start();
    Press("tbU_AUTO");
    EXPECT_EQ(Conductor().playMode, Scenario::PlayAuto);
    EXPECT_EQ(Visible("mode_auto"), 1);
    EXPECT_EQ(Visible("mode_normal"), 0);
    EXPECT_EQ(Checked("tbU_AUTO"), 1);
    Press("tbU_AUTO");
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
    EXPECT_EQ(Visible("mode_normal"), 1);
    EXPECT_EQ(Visible("mode_auto"), 0);
    EXPECT_EQ(Checked("tbU_AUTO"), 0);

    // An unread page with skipmode 0 stays Normal.
    Preference().skipmode = 0;
    Press("tbU_SKIP");
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
    EXPECT_EQ(Checked("tbU_AUTO"), 0);
    EXPECT_EQ(Checked("tbU_SKIP"), 0);
    // The indicator lags by one update, while the checked flags change at once.
    rig->Frame(); // the next update shows the Normal indicator again
    EXPECT_EQ(Visible("mode_normal"), 1);
    EXPECT_EQ(Visible("mode_skip"), 0);

    // A read page skips what was read; skipmode 1 skips everything and lets
    // go of the voices.
    Scenario::AlreadyReadTextManager::GetInstance()->SetReadFlag("page", Box().pageScriptLine, true);
    Box().pageScriptFile = "page";
    Scene().ToggleSkip();
    EXPECT_EQ(Conductor().playMode, Scenario::PlaySkipRead);
    EXPECT_EQ(Checked("tbU_SKIP"), 1);
    EXPECT_EQ(Visible("mode_skip"), 1);
    Scene().ToggleSkip();
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
    EXPECT_EQ(Checked("tbU_SKIP"), 0);

    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
    // A loaded voice shows that StartSkip under skipmode 1 unloads the voices it leaves behind.
    ASSERT_TRUE(sounds.Load("A0001", Audio::Voice, false, false));
    Preference().skipmode = 1;
    Scene().StartSkip();
    EXPECT_EQ(Conductor().playMode, Scenario::PlaySkipAll);
    EXPECT_FALSE(sounds.Exists("A0001"));
}

TEST_F(ScenarioToolbarTest, JumpAndItsStop)
{
    Start();
    // A background on layer 0 gives the jump something to clear.
    Scenario::SetCommand::LoadBackground("demo_bg.png", 0, 0, 0, &Scene().GetObjectManager(), 255);
    std::vector<Objects::Object*> layer;
    Scene().GetObjectManager().GetLayerObjects(0, layer);
    ASSERT_EQ(layer.size(), 1u);
    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
    ASSERT_TRUE(sounds.Load("A0001", Audio::Voice, false, false));

    // With jumpmode 1 the press clears layer 0, drops the voice, locks and closes the box, and
    // puts the jump board on layer 24.
    Preference().jumpmode = 1;
    Press("tbU_JUMP");
    EXPECT_EQ(Conductor().playMode, Scenario::PlayJump);
    layer.clear();
    Scene().GetObjectManager().GetLayerObjects(0, layer);
    EXPECT_TRUE(layer.empty());
    EXPECT_FALSE(sounds.Exists("A0001"));
    EXPECT_EQ(Box().locked, 1);
    EXPECT_EQ(Box().state, Objects::TextBoxClosing);
    auto* board = dynamic_cast<Objects::ColorBoard*>(
        Scene().GetObjectManager().FindInLayer(24, ScenarioScene::kJumpBoardName));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->GetBoard(), nullptr);
    // Fading in by 32 a frame from the next update on.
    EXPECT_EQ(board->GetBoard()->quad->alpha, 0);
    rig->Frame(2);
    EXPECT_EQ(board->GetBoard()->quad->alpha, 64);
    rig->Frame(8);
    EXPECT_EQ(board->GetBoard()->quad->alpha, 255);

    // A different box name shows that StopJump switches back to "dialogue". The play mode is set
    // back by the test itself before the checks.
    Scene().currentTextBoxName = "monologue";
    Scene().StopJump();
    Conductor().playMode = Scenario::PlayNormal;
    EXPECT_EQ(Scene().currentTextBoxName, "dialogue");
    EXPECT_EQ(Box().state, Objects::TextBoxOpening);
    EXPECT_EQ(Box().FindButton("tbU_JUMP")->enabled, 0);
    EXPECT_EQ(Play().jumpLock, 1);
    EXPECT_EQ(Conductor().selectItemFlag, 0);
    rig->Frame();
    // The fade-out steps by 32 as well, 255 to 223. From 255 that needs about 8 frames, so the
    // board must be removed within 12.
    EXPECT_EQ(board->GetBoard()->quad->alpha, 255 - 32);
    ASSERT_TRUE(rig->FrameUntil(
        [&] { return Scene().GetObjectManager().FindInLayer(24, ScenarioScene::kJumpBoardName) == nullptr; }, 12));
    // A stop without the board only skips the fade.
    Scene().StopJump();
    EXPECT_EQ(Box().FindButton("tbU_JUMP")->enabled, 0);
}

} // namespace
