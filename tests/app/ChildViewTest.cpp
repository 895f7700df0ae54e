/*
 * Tests CChildView's start-up, shutdown and frame loop, with a manual clock standing in for time.
 * ThrowingScene and the tests share two global counters. ClockGuard installs the manual clock for
 * one test's scope and puts the default back. The tests check which singleton services exist after
 * StartUp and ShutDown, that a frame that throws does not stop later frames, how the pacer times
 * the first frame, and that the debug window sees the variables and the log.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/ChildView.h"
#include "data/SettingManager.h"
#include "debug/DebugDlg.h"
#include "debug/DebugManager.h"

#include <algorithm>
#include <filesystem>
#include "input/InputManager.h"
#include "platform/Clock.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/support/TestSupport.h"
#include "util/FactoryRegistrar.h"

namespace {

// These are globals because scenes are made through a factory with no way to pass state; each test
// that reads them resets them.
int g_updates = 0;
int g_draws = 0;

// ThrowingScene throws only on its first Update, so later frames show whether the loop went on.
class ThrowingScene : public Scenes::Scene {
public:
    void Update() override
    {
        ++g_updates;
        if (g_updates == 1)
            throw std::runtime_error("broken frame");
    }
    void DrawScene() override { ++g_draws; }
};

// A start scene that is registered but makes no scene: start-up goes on
// with none (an unknown name would start the start-up chain instead).
const Utility::FactoryRegistrar<Scenes::Scene> g_childViewNoScene("SceneThatIsNotMade",
                                                         []() -> Scenes::Scene* { return nullptr; });

// ClockGuard restores the clock in its destructor, so a failed assertion does not leave later
// tests on the manual clock.
struct ClockGuard {
    ClockGuard() { Platform::SetClockSource(&Testing::ManualClock::Read); }
    ~ClockGuard() { Platform::SetClockSource(nullptr); }
};

} // namespace

TEST(ChildView, StartsTheCoreServicesAndShutsThemDownInOrder)
{
    ClockGuard clock;
    Testing::TempDir game;
    CChildView view;
    view.SetGameFolder(Testing::GameStartingAt(game.Path(), "SceneThatIsNotMade").string());
    ASSERT_TRUE(view.StartUp(nullptr));
    EXPECT_NE(Setting::SettingManager::GetInstance(), nullptr);
    EXPECT_NE(Input::InputManager::GetInstance(), nullptr);
    ASSERT_NE(Scenes::SceneManager::GetInstance(), nullptr);
    EXPECT_EQ(view.GetSceneManager()->GetCurrentScene(), nullptr);
    // The pacer's interval is milliseconds per frame, 1000 / GameFps; at 60 fps that is about
    // 16.67.
    EXPECT_NEAR(view.GetPacer().GetInterval(),
                1000.0f / Setting::SettingManager::GetInstance()->System.GameFps, 0.01f);
    view.ShutDown();
    EXPECT_EQ(Scenes::SceneManager::GetInstance(), nullptr);
    EXPECT_EQ(Input::InputManager::GetInstance(), nullptr);
    EXPECT_EQ(Setting::SettingManager::GetInstance(), nullptr);
}

TEST(ChildView, UnreadableSettingsEndStartUp)
{
    Testing::TempDir dir;
    dir.Write("Preference.xml", "<broken");
    CChildView view;
    view.SetGameFolder(dir.Str());
    EXPECT_FALSE(view.StartUp(nullptr));
    EXPECT_EQ(Scenes::SceneManager::GetInstance(), nullptr);
    EXPECT_EQ(Setting::SettingManager::GetInstance(), nullptr);
}

TEST(ChildView, AFrameThatThrowsDoesNotStopTheLoop)
{
    ClockGuard clock;
    Testing::ManualClock::now = 1000;
    g_updates = 0;
    g_draws = 0;
    CChildView view;
    view.SetGameFolder(Testing::GameDir().string());
    ASSERT_TRUE(view.StartUp(nullptr));
    Scenes::SceneManager* scenes = view.GetSceneManager();
    scenes->AddSceneCreator("Thrower", &Utility::CreateInstance<Scenes::Scene, ThrowingScene>);
    scenes->SetCurrentScene(scenes->CreateScene("Thrower"));

    // A tick at the same time as start-up finds no frame due.
    view.Tick(); // not due yet
    EXPECT_EQ(g_updates, 0);
    for (int i = 0; i < 3; ++i) {
        // Each 17 ms step is taken as long enough for one frame to fall due.
        Testing::ManualClock::now += 17;
        view.Tick();
    }
    // Three updates, the first of which threw, and three counted frames show the exception was
    // caught and the loop went on.
    EXPECT_EQ(g_updates, 3);
    EXPECT_EQ(view.GetFrameCount(), 3);
    view.ShutDown();
}

// The pacer counts from the settings read: a start-up that itself took
// longer than a frame is not followed by a frame of idling.
TEST(ChildView, AStartUpLongerThanAFrameGivesItsFirstFrameAtOnce)
{
    ClockGuard clock;
    Testing::ManualClock::now = 1000;
    g_updates = 0;
    CChildView view;
    view.SetGameFolder(Testing::GameDir().string());
    // The hook moves the clock 40 ms during start-up, after the settings are read, so the first
    // frame is overdue before any tick.
    view.SetSceneManagerHook([](Scenes::SceneManager&) { Testing::ManualClock::now += 40; });
    ASSERT_TRUE(view.StartUp(nullptr));
    Scenes::SceneManager* scenes = view.GetSceneManager();
    scenes->AddSceneCreator("Thrower", &Utility::CreateInstance<Scenes::Scene, ThrowingScene>);
    scenes->SetCurrentScene(scenes->CreateScene("Thrower"));
    view.Tick();
    EXPECT_EQ(view.GetFrameCount(), 1);
    EXPECT_EQ(g_updates, 1);
    view.Tick(); // the clock has not moved since: the next frame is not due
    EXPECT_EQ(view.GetFrameCount(), 1);
    view.ShutDown();
}

TEST(ChildView, DebugWindowWatchesListTheGamesVariables)
{
    Testing::TempDir game;
    std::filesystem::copy(Testing::GameDir(), game.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(game.Path() / "pf.dat"); // the plain settings file, edited
    std::string xml = Testing::ReadFile(game.Path() / "Preference.xml");
    const std::string off = "<DebugWindow>0</DebugWindow>";
    ASSERT_NE(xml.find(off), std::string::npos);
    xml.replace(xml.find(off), off.size(), "<DebugWindow>1</DebugWindow>");
    game.Write("Preference.xml", xml);

    // A first run: the system variables are seeded into a new save database.
    Testing::TempDir home;
    // The save database goes into a fresh temporary home; the earlier value is kept so it can be
    // set back afterwards.
    const std::string previousHome = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", home.Str().c_str(), 1);

    CChildView view;
    view.SetGameFolder(game.Str());
    ASSERT_TRUE(view.StartUp(nullptr));
    Debug::DebugDlg* window = Debug::DebugManager::GetInstance()->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->GetNames(true).empty());
    // The watch list must be non-empty and sorted by name.
    EXPECT_TRUE(std::is_sorted(window->GetNames(true).begin(), window->GetNames(true).end()));
    Debug::DebugManager::Log("seen\n");
    EXPECT_NE(window->GetLog().find("seen\n"), std::string::npos);
    view.ShutDown();
    // ShutDown must also destroy the debug manager.
    EXPECT_EQ(Debug::DebugManager::GetInstance(), nullptr);
    setenv("XDG_DATA_HOME", previousHome.c_str(), 1);
}
