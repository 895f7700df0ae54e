#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/ChildView.h"
#include "data/SettingManager.h"
#include "input/InputManager.h"
#include "platform/Clock.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/support/TestSupport.h"
#include "util/FactoryRegistrar.h"

namespace {

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

int g_updates = 0;
int g_draws = 0;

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

struct ClockGuard {
    ClockGuard() { Platform::SetClockSource(&FakeClock); }
    ~ClockGuard() { Platform::SetClockSource(nullptr); }
};

} // namespace

TEST(ChildView, StartsTheCoreServicesAndShutsThemDownInOrder)
{
    ClockGuard clock;
    CChildView view;
    view.SetGameFolder(Testing::GameDir().string());
    ASSERT_TRUE(view.StartUp(nullptr));
    EXPECT_NE(Setting::SettingManager::GetInstance(), nullptr);
    EXPECT_NE(Input::InputManager::GetInstance(), nullptr);
    ASSERT_NE(Scenes::SceneManager::GetInstance(), nullptr);
    // The demo's start scene lives in the program, not in the engine.
    EXPECT_EQ(view.GetSceneManager()->GetCurrentScene(), nullptr);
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
    g_now = 1000;
    g_updates = 0;
    g_draws = 0;
    CChildView view;
    view.SetGameFolder(Testing::GameDir().string());
    ASSERT_TRUE(view.StartUp(nullptr));
    Scenes::SceneManager* scenes = view.GetSceneManager();
    scenes->AddSceneCreator("Thrower", &Utility::CreateInstance<Scenes::Scene, ThrowingScene>);
    scenes->SetCurrentScene(scenes->CreateScene("Thrower"));

    view.Tick(); // not due yet
    EXPECT_EQ(g_updates, 0);
    for (int i = 0; i < 3; ++i) {
        g_now += 17;
        view.Tick();
    }
    EXPECT_EQ(g_updates, 3);
    EXPECT_EQ(view.GetFrameCount(), 3);
    view.ShutDown();
}
