/*
 * Draws real frames through CChildView on an off-screen device and checks pixels read back from a
 * screen capture. The fixture installs the manual clock as the platform clock, starts the view and
 * registers two scenes that fill a rectangle red or blue. Each Frame advances the clock 17 ms and
 * ticks the view. The first tick only resets the device, so tests need two Frame calls before
 * anything is drawn.
 */
#include <gtest/gtest.h>

#include "app/ChildView.h"
#include "graphics/DirectXGraphics.h"
#include "platform/Clock.h"
#include "scene/Scene.h"
#include "tests/app/RectScene.h"
#include "scene/SceneManager.h"
#include "tests/support/TestSupport.h"
#include "util/FactoryRegistrar.h"

namespace {

// Locks the texture read-only and steps to row y by pitch bytes, then takes the x-th 32-bit pixel.
// The alpha byte is masked off, so 0xFFFF0000 compares as 0xFF0000. A failed lock returns 0.
uint32_t Pixel(const Platform::TexturePtr& texture, int x, int y)
{
    Platform::LockedRect rect;
    if (texture->LockRect(rect, nullptr, Platform::RasterTexture::LockReadOnly) != Platform::GfxResult::Ok)
        return 0;
    const uint32_t value =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rect.bits) + static_cast<size_t>(y) * rect.pitch)[x];
    texture->UnlockRect();
    return value & 0x00FFFFFFu;
}

class FrameDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is installed before StartUp and removed only after ShutDown, so the view sees
        // the manual clock for its whole life.
        Platform::SetClockSource(&Testing::ManualClock::Read);
        Testing::ManualClock::now = 1000;
        view.SetGameFolder(Testing::GameDir().string());
        ASSERT_TRUE(view.StartUp(nullptr)); // an off-screen device
        scenes = view.GetSceneManager();
        scenes->AddSceneCreator("Red", &Utility::CreateInstance<Scenes::Scene, Testing::RectScene<0xFFFF0000u>>);
        scenes->AddSceneCreator("Blue", &Utility::CreateInstance<Scenes::Scene, Testing::RectScene<0xFF0000FFu>>);
    }
    void TearDown() override
    {
        view.ShutDown();
        Platform::SetClockSource(nullptr);
    }
    void Frame()
    {
        Testing::ManualClock::now += 17;
        view.Tick();
    }
    Platform::TexturePtr Capture() { return Drawing::DirectXGraphics::GetInstance()->CaptureScreen(false); }

    CChildView view;
    Scenes::SceneManager* scenes = nullptr;
};

} // namespace

TEST_F(FrameDrawTest, TheFirstFrameResetsThenTheSceneIsDrawnIntoTheScreen)
{
    scenes->SetCurrentScene(scenes->CreateScene("Red"));
    EXPECT_EQ(scenes->GetDeviceReady(), 0);
    Frame(); // resets the device, draws nothing
    EXPECT_EQ(scenes->GetDeviceReady(), 1);
    Frame();
    const Platform::TexturePtr picture = Capture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Pixel(picture, 0, 0), 0x000000u); // the background colour
    // The rectangle covers 5,5 and 14,14 but not 15,15, so its far edge stops before pixel 15.
    EXPECT_EQ(Pixel(picture, 5, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 14, 14), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 15, 15), 0x000000u);
}

TEST_F(FrameDrawTest, CrossFadeDrawsTheOldPictureOverTheNewScene)
{
    scenes->SetScreenFade(1);
    scenes->SetCurrentScene(scenes->CreateScene("Red"));
    // The first tick resets the device and the second draws red, giving the fade an old picture to
    // start from.
    Frame();
    Frame();
    scenes->SwitchScene(scenes->CreateScene("Blue"), scenes->GetCurrentScene());
    Frame(); // snapshot at 239 over the blue rectangle
    const uint32_t mixed = Pixel(Capture(), 7, 7);
    // The red channel above 200 with a little blue (between 5 and 40) means the old red picture is
    // mostly opaque over the new blue rectangle.
    EXPECT_GT(mixed >> 16 & 0xFF, 200u);
    EXPECT_GT(mixed & 0xFF, 5u);
    EXPECT_LT(mixed & 0xFF, 40u);
    // After 16 more frames the pixel is expected to be pure blue.
    for (int i = 0; i < 16; ++i)
        Frame();
    EXPECT_EQ(Pixel(Capture(), 7, 7), 0x0000FFu); // the fade is over
}
