#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/ChildView.h"
#include "demo/scenes/EffectsScreen.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/ObjectManager.h"
#include "platform/Clock.h"
#include "platform/InputDevice.h"
#include "scene/SceneManager.h"
#include "tests/support/TestSupport.h"

namespace {

uint32_t g_clock = 0;
uint32_t ScreenClock() { return g_clock; }

// The demo game in-process, headless, on the test's clock; the effects
// screen opened from the start scene with F8.
class EffectsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetClockSource(&ScreenClock);
        g_clock = 1000;
        game.SetGameFolder(Testing::GameStartingAt(m_folder.Path(), "DemoScene").string());
        ASSERT_TRUE(game.StartUp(nullptr));
        Frames(1);
        Platform::InputDevice::Get().SetFocused(true);
    }
    void TearDown() override
    {
        Platform::InputDevice::Get().SetFocused(false);
        game.ShutDown();
        Platform::SetClockSource(nullptr);
    }

    // Frames of 17 ms: input and update, no drawing.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            g_clock += 17;
            Input::InputManager::GetInstance()->Update();
            game.GetSceneManager()->Update();
        }
    }
    void Key(int key)
    {
        Platform::InputDevice::Get().OnKey(key, true);
        Platform::InputDevice::Get().OnKey(key, false);
        Frames(6);
    }
    Demo::EffectsScreen* Screen() const
    {
        return dynamic_cast<Demo::EffectsScreen*>(game.GetSceneManager()->GetCurrentScene());
    }
    // The effects on the screen's layers, by name.
    std::vector<std::string> RunningEffects() const
    {
        std::vector<std::string> names;
        std::vector<Objects::Object*> objects;
        for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer) {
            objects.clear();
            Screen()->GetObjectManager().GetLayerObjects(layer, objects);
            for (Objects::Object* object : objects)
                if (dynamic_cast<Effects::Effect*>(object) != nullptr)
                    names.push_back(object->name);
        }
        return names;
    }

    Testing::TempDir m_folder;
    CChildView game;
};

} // namespace

TEST_F(EffectsScreenTest, EveryRegisteredEffectStartsAndStopsWithoutAComplaint)
{
    Key(Input::DIK_F8);
    Demo::EffectsScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    // Its pictures: the background and the character the effects act on.
    Objects::ObjectManager& objects = screen->GetObjectManager();
    std::vector<Objects::Object*> layer;
    objects.GetLayerObjects(Objects::ObjectManager::LayerIndex("背景下"), layer);
    EXPECT_EQ(layer.size(), 1u);
    layer.clear();
    objects.GetLayerObjects(Objects::ObjectManager::LayerIndex("立ち絵左"), layer);
    EXPECT_EQ(layer.size(), 1u);

    // A row for every name, this slice's among them, each made by the keys.
    const std::vector<Demo::EffectsScreen::Row>& rows = screen->GetRows();
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row.name);
    for (const char* name : {"キャラ振動", "キャラ一回振動", "キャラ1回振動縦", "個別横揺れ", "個別縦揺れ", "浮遊",
                             "画面振動", "横揺れ", "縦揺れ", "前揺れ", "画面揺らぎ", "トランジション", "デモ光"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    Key(Input::DIK_DOWN);
    EXPECT_EQ(screen->GetSelected(), 1u);
    Key(Input::DIK_RETURN);
    EXPECT_TRUE(rows[1].started);
    Key(Input::DIK_SPACE);
    EXPECT_FALSE(rows[1].started);
    Frames(150);

    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const size_t boardsBefore = boards->GetBoardCount();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name + " (" + rows[i].argument + ")");
        Testing::LogCapture log;
        screen->Press(i);
        Frames(12);
        screen->Press(i);
        // Every way out ends: a transition's reveal, a wave's fade; a movie
        // transition's movies play on the player's own clock, so that wait is
        // bounded in real time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int frames = 0; !RunningEffects().empty(); ++frames) {
            if (frames >= 600 && std::chrono::steady_clock::now() > deadline)
                break;
            Frames(1);
        }
        EXPECT_EQ(RunningEffects(), std::vector<std::string>{});
        EXPECT_EQ(log.All(), "");
        // What a row leaves behind does not fail the next.
        Effects::EffectManager::GetInstance()->ClearAll(screen);
        EXPECT_EQ(boards->GetBoardCount(), boardsBefore);
    }
    Key(Input::DIK_ESCAPE);
    EXPECT_EQ(Screen(), nullptr);
}
