#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ChildView.h"
#include "data/Preference.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/LayoutObject.h"
#include "platform/Clock.h"
#include "platform/InputDevice.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/support/TestSupport.h"

namespace {

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

using Testing::Picture;

// The demo game started in-process on an off-screen device, its clock the
// test's: three seconds of frames take no time.
class StartSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetClockSource(&FakeClock);
        g_now = 1000;
        view.SetGameFolder(Testing::GameDir().string());
        ASSERT_TRUE(view.StartUp(nullptr));
        scenes = view.GetSceneManager();
        ASSERT_NE(scenes, nullptr);
        // The first frame resets the device into its mode and draws nothing.
        g_now += 17;
        view.Tick();
        Platform::InputDevice::Get().SetFocused(true);
    }
    void TearDown() override
    {
        Platform::InputDevice::Get().SetFocused(false);
        view.ShutDown();
        Platform::SetClockSource(nullptr);
    }
    // A key or a click as the window layer reports it: pressed and released
    // between two frames.
    void Tap(int key)
    {
        Platform::InputDevice::Get().OnKey(key, true);
        Platform::InputDevice::Get().OnKey(key, false);
        RunFor(100);
    }
    void Click(int x, int y)
    {
        Platform::InputDevice& device = Platform::InputDevice::Get();
        device.OnPointer(x, y);
        device.OnButton(0, true);
        device.OnButton(0, false);
        RunFor(100);
    }
    // Frames of the engine, each a step of the clock, input and update; only
    // the state the test looks at is drawn (Redraw), which keeps the test
    // quick on the software rasterizer.
    void RunFor(uint32_t ms)
    {
        for (const uint32_t end = g_now + ms; g_now < end;) {
            g_now += 17;
            Input::InputManager::GetInstance()->Update();
            scenes->Update();
        }
    }
    static Picture Screen()
    {
        return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
    }
    // Draws the current state again without advancing it.
    Picture Redraw()
    {
        scenes->Draw();
        return Screen();
    }
    static bool SameIn(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (a.Rgb(x, y) != b.Rgb(x, y))
                    return false;
        return true;
    }
    static int Luma(uint32_t rgb)
    {
        return static_cast<int>((((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF)) / 10);
    }
    // Pixels in the rectangle that are not black.
    static int Lit(const Picture& p, int left, int top, int right, int bottom)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += p.Rgb(x, y) != 0;
        return n;
    }

    Testing::DataHome home;
    CChildView view;
    Scenes::SceneManager* scenes = nullptr;
};

} // namespace


// The start scene after three seconds, with a glossary word unlocked and its
// popup open: the controls panel stands in its own area and covers neither
// the place plate, nor the word list, nor the popup; the list is readable on
// its card and the selected row's highlight sits on that row.
TEST_F(StartSceneTest, NothingCoversTheListThePlateOrThePopup)
{
    RunFor(3000);
    Tap(Input::DIK_F4); // the first word is met
    const Picture unchosen = Redraw();
    Click(300, 228);    // and chosen: its popup opens
    const Picture all = Redraw();
    Objects::LayoutObject& panel = scenes->GetCurrentScene()->GetLayout();
    panel.alpha = 0;
    const Picture withoutPanel = Redraw();
    panel.alpha = 255;

    struct Area {
        const char* name;
        int left, top, right, bottom;
    } areas[] = {
        {"place plate", 0, 0, 328, 60},
        {"glossary list", 272, 212, 552, 316},
        // Inside its frame, beside the logo movie that plays under it.
        {"glossary popup, left", 280, 76, 356, 156},
        {"glossary popup, right", 684, 76, 864, 156},
    };
    for (const Area& a : areas)
        EXPECT_TRUE(SameIn(all, withoutPanel, a.left, a.top, a.right, a.bottom)) << a.name << " is covered";
    EXPECT_FALSE(SameIn(all, withoutPanel, 16, 68, 256, 366)) << "the panel is not drawn";
    // The popup is open: its paper-coloured frame shows.
    EXPECT_GT(Luma(all.Rgb(850, 90)), 180);

    // Choosing the first word changed the list on that row's band only: its
    // highlight sits on its row.
    int top = 576, bottom = 0;
    for (int y = 212; y < 316; ++y)
        for (int x = 272; x < 552; ++x)
            if (all.Rgb(x, y) != unchosen.Rgb(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    EXPECT_GE(top, 218);
    EXPECT_LE(bottom, 254);
    EXPECT_GT(bottom - top, 24) << "no highlight";
    // The locked rows' question marks are dark on a light card.
    int darkest = 255;
    for (int y = 252; y < 316; ++y)
        for (int x = 292; x < 540; ++x)
            darkest = std::min(darkest, Luma(all.Rgb(x, y)));
    EXPECT_GT(Luma(all.Rgb(276, 300)), 180);
    EXPECT_LT(darkest, 80);
}

// Enter opens the stand-in title: after three seconds it shows the game's
// name and the way back, and Escape leads back to the start scene.
TEST_F(StartSceneTest, TheTitleShowsItsNameAndTheWayBack)
{
    Scenes::Scene* start = scenes->GetCurrentScene();
    RunFor(3000);
    Tap(Input::DIK_RETURN);
    ASSERT_NE(scenes->GetCurrentScene(), start);
    RunFor(3000);
    const Picture title = Redraw();
    EXPECT_GT(Lit(title, 96, 200, 700, 260), 500) << "no name";
    EXPECT_GT(Lit(title, 96, 300, 400, 336), 200) << "no way back shown";
    Tap(Input::DIK_ESCAPE);
    RunFor(500);
    EXPECT_EQ(scenes->GetCurrentScene(), start);
}
