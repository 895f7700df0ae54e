#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ChildView.h"
#include "data/Preference.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "input/MouseDecorater.h"
#include "platform/Clock.h"
#include "platform/SystemCursor.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/app/RectScene.h"
#include "tests/support/TestSupport.h"
#include "util/FactoryRegistrar.h"

namespace {

using Input::MouseDecorater;

using Pixels = Testing::Picture;

Pixels Read(const Platform::TexturePtr& texture) { return Testing::ReadPicture(texture); }

// The top-left corner of a picture holds the red scene's rectangle on black
// and nothing else: no cursor drawn over it.
void ExpectOnlyTheRedRectangle(const Pixels& picture)
{
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(picture.Rgb(x, y), x >= 5 && x < 15 && y >= 5 && y < 15 ? 0xFF0000u : 0x000000u) << x << "," << y;
}

// The scene manager's use of the pointer's looks, on the demo game's cursor
// pictures, with SDL's video subsystem up so that the system cursor's
// visibility is SDL's own.
class CursorDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Platform::SetClockSource(&Testing::ManualClock::Read);
        Testing::ManualClock::now = 1000;
        view.SetGameFolder(Testing::GameDir().string());
        ASSERT_TRUE(view.StartUp(nullptr)); // an off-screen device
        scenes = view.GetSceneManager();
        graphics = Drawing::DirectXGraphics::GetInstance();
        preference = Variable::Preference::GetInstance();
        ASSERT_NE(preference, nullptr);
        scenes->SetScreenFade(0);
        preference->screenfade = 0;
        scenes->AddSceneCreator("Red", &Utility::CreateInstance<Scenes::Scene, Testing::RectScene<0xFFFF0000u>>);
        scenes->SetCurrentScene(scenes->CreateScene("Red"));
    }
    void TearDown() override
    {
        view.ShutDown();
        Platform::SystemCursor::ClearPointerForTesting();
        Platform::SetClockSource(nullptr);
        SDL_ShowCursor(SDL_ENABLE);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Frame()
    {
        Testing::ManualClock::now += 17;
        view.Tick();
    }
    static void PointAt(int x, int y) { Platform::SystemCursor::SetPointerForTesting(true, x, y); }
    static bool SystemCursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
    MouseDecorater* Decorater() const { return MouseDecorater::GetInstance(); }

    // The preference changed here is stored at shutdown in a home of its own.
    Testing::DataHome home;
    CChildView view;
    Scenes::SceneManager* scenes = nullptr;
    Drawing::DirectXGraphics* graphics = nullptr;
    Variable::Preference* preference = nullptr;
};

} // namespace

TEST_F(CursorDrawTest, StartUpCreatesTheDecoratorWithItsPicturesAndShutDownReleasesIt)
{
    ASSERT_NE(Decorater(), nullptr);
    EXPECT_EQ(Decorater(), scenes->GetMouseDecorater());
    for (int kind = 0; kind < 3; ++kind) {
        ASSERT_NE(Decorater()->GetImage(kind), nullptr) << kind;
        EXPECT_EQ(Decorater()->GetImage(kind)->GetWidth(), 32) << kind;
    }
    view.ShutDown();
    EXPECT_EQ(MouseDecorater::GetInstance(), nullptr);
}

TEST_F(CursorDrawTest, DesignedCursorIsDrawnUnscaledAtThePointerOverTheScaledScreen)
{
    // Full screen at twice the game size: the screen is scaled, the cursor is not.
    graphics->SetDesktopModeForTesting({2048, 1152, 32});
    graphics->SetFullscreenPreference(true);
    const int px = 20, py = 16;
    PointAt(px, py);
    preference->designcursor = 0;
    Frame(); // resets the device into full screen
    ASSERT_EQ(graphics->GetBackBufferWidth(), 2048);
    Frame();
    const Pixels without = Read(graphics->GetDevice()->GetBackBuffer());
    ASSERT_EQ(without.width, 2048);
    EXPECT_EQ(without.Rgb(12, 12), 0xFF0000u); // game (6, 6), scaled
    EXPECT_EQ(without.Rgb(40, 40), 0x000000u);

    preference->designcursor = 1;
    Frame();
    EXPECT_FALSE(SystemCursorShown());
    EXPECT_EQ(Decorater()->GetCurrentImageKind(), MouseDecorater::Arrow);
    const Pixels with = Read(graphics->GetDevice()->GetBackBuffer());
    const Pixels arrow = Read(Decorater()->GetImage(MouseDecorater::Arrow)->texture->GetDeviceTexture());
    ASSERT_EQ(with.width, 2048);
    ASSERT_EQ(arrow.width, 32);
    // Opaque picture pixels replace the scaled screen one for one; clear ones
    // and everything outside the picture leave it as it was.
    int opaque = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool onPicture = x >= px && y >= py && x < px + arrow.width && y < py + arrow.height;
            const uint32_t a = onPicture ? arrow.At(x - px, y - py) >> 24 : 0;
            if (a == 255) {
                ++opaque;
                ASSERT_EQ(with.Rgb(x, y), arrow.Rgb(x - px, y - py)) << x << "," << y;
            } else if (a == 0) {
                ASSERT_EQ(with.Rgb(x, y), without.Rgb(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(opaque, 100);
    // The game-size screen never holds the cursor.
    const Pixels screen = Read(graphics->GetScreen()->GetRenderTarget());
    ASSERT_EQ(screen.width, 1024);
    ExpectOnlyTheRedRectangle(screen);
}

TEST_F(CursorDrawTest, SystemCursorModeDrawsNoPicture)
{
    preference->designcursor = 0;
    PointAt(8, 8);
    Frame();
    Frame();
    EXPECT_TRUE(SystemCursorShown());
    EXPECT_EQ(Decorater()->GetCurrentImageKind(), -1);
    const Pixels back = Read(graphics->GetDevice()->GetBackBuffer());
    ASSERT_EQ(back.width, 1024);
    ExpectOnlyTheRedRectangle(back);
}

TEST_F(CursorDrawTest, FramesStartWithTheArrowAndASceneChangeShowsIt)
{
    preference->designcursor = 1;
    PointAt(300, 200);
    Frame();
    Frame();
    Decorater()->SetCursorKind(MouseDecorater::Hand);
    Frame();
    // A new frame asks for the arrow again, but the pointer changes only when
    // someone asks: the hand stays drawn.
    EXPECT_EQ(Decorater()->GetRequestedKind(), MouseDecorater::Arrow);
    EXPECT_EQ(Decorater()->GetCurrentImageKind(), MouseDecorater::Hand);

    // A scene change in a frame that asked for the hand keeps it...
    Decorater()->SetCursorKind(MouseDecorater::Hand);
    scenes->CallScene(scenes->CreateScene("Red"), scenes->GetCurrentScene());
    EXPECT_EQ(Decorater()->GetCurrentImageKind(), MouseDecorater::Hand);
    // ...and one in a frame that did not puts the arrow back.
    Frame();
    scenes->ReturnScene(scenes->GetCurrentScene());
    EXPECT_EQ(Decorater()->GetCurrentImageKind(), MouseDecorater::Arrow);
    EXPECT_FALSE(SystemCursorShown());
}

TEST_F(CursorDrawTest, AnOpenQuestionStillMovesThePointer)
{
    preference->designcursor = 1;
    PointAt(300, 200);
    Frame();
    Frame();
    scenes->ShowDialog("Title", "?");
    ASSERT_NE(scenes->GetDialog(), nullptr);
    Decorater()->SetCursorKind(MouseDecorater::Hand);
    PointAt(310, 220);
    Frame();
    // While the scenes stand still the decorator is updated all the same.
    EXPECT_EQ(Decorater()->GetRequestedKind(), MouseDecorater::Arrow);
    EXPECT_EQ(Decorater()->GetImage(MouseDecorater::Hand)->x, 310);
    EXPECT_EQ(Decorater()->GetImage(MouseDecorater::Hand)->y, 220);
}
