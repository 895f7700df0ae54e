#include "graphics/MovableCamera.h"
#include "platform/Display.h"
#include "tests/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Testing::GraphicsFixture;

// One placement for the present, the cursor mappings and the designed
// cursor: a back buffer of the game size is 1:1, a HiDPI window's (twice the
// size) is doubled, full screen keeps the whole picture centred.
TEST(ScreenPlacement, ScalesByTheSmallerRatioAndCentresBothWays)
{
    struct Case {
        int backW, backH;
        float scale;
        int x, y, width, height;
    } cases[] = {
        {1024, 576, 1.0f, 0, 0, 1024, 576},
        {2048, 1152, 2.0f, 0, 0, 2048, 1152}, // a window on a 2x screen
        {1280, 1024, 1.25f, 0, 152, 1280, 720},
        {1366, 768, 768.0f / 576.0f, 0, 0, 1365, 768}, // 768 / 576 is the smaller ratio
        {1920, 1080, 1.875f, 0, 0, 1920, 1080},
        // Wider than the game: scaled by the height and centred sideways,
        // instead of losing rows above and below.
        {2560, 1080, 1.875f, 320, 0, 1920, 1080},
    };
    for (const Case& c : cases) {
        const auto p = Drawing::ScreenPlacement::Compute({c.backW, c.backH}, {1024, 576});
        EXPECT_FLOAT_EQ(p.scale, c.scale) << c.backW;
        EXPECT_EQ(p.offsetX, c.x) << c.backW;
        EXPECT_EQ(p.offsetY, c.y) << c.backW;
        EXPECT_EQ(p.width, c.width) << c.backW;
        EXPECT_EQ(p.height, c.height) << c.backW;
        // Back-buffer pixels and game coordinates map into each other.
        const Utility::Point corner = p.ToScreen({512, 288});
        const Utility::Point back = p.ToGame(corner);
        EXPECT_NEAR(back.x, 512, 1) << c.backW;
        EXPECT_NEAR(back.y, 288, 1) << c.backW;
    }
}

class ScreenTest : public GraphicsFixture {};

// Full screen is checked against the display that holds the window, not the
// first display: here the first is too small, the window's is large enough.
TEST_F(ScreenTest, FullScreenReadsTheDisplayThatHoldsTheWindow)
{
    Platform::Displays::Override({.displayOf = [](SDL_Window*) { return 1; },
                                  .desktop = [](int display, Platform::DisplayMode& out) {
                                      out = display == 1 ? Platform::DisplayMode{1920, 1080, 32}
                                                         : Platform::DisplayMode{40, 30, 32};
                                      return true;
                                  }});
    const bool accepted = graphics->SetFullscreenParameters();
    Platform::Displays::Override({});
    EXPECT_TRUE(accepted);
    EXPECT_EQ(graphics->GetBackBufferWidth(), 1920);
    EXPECT_EQ(graphics->GetBackBufferHeight(), 1080);
}

TEST_F(ScreenTest, FullScreenIsOfferedOnlyOnADesktopAtLeastTheGameSize)
{
    Testing::LogCapture log;
    graphics->SetDesktopModeForTesting({40, 30, 32});
    EXPECT_FALSE(graphics->SetFullscreenParameters());
    EXPECT_TRUE(log.Contains("フルスクリーン化できません"));
    EXPECT_TRUE(graphics->IsWindowed());
    EXPECT_EQ(graphics->GetBackBufferWidth(), kWidth);
    graphics->SetDesktopModeForTesting({1920, 1080, 32});
    int cleared = 0;
    graphics->SetDeviceReadyClearer([&] { ++cleared; });
    EXPECT_TRUE(graphics->SetFullscreenParameters());
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(graphics->IsWindowed());
    EXPECT_EQ(graphics->GetBackBufferWidth(), 1920);
    EXPECT_EQ(graphics->GetBackBufferHeight(), 1080);
}

TEST_F(ScreenTest, ResetLogsTheDeviceStateAndMakesANewRenderTarget)
{
    Testing::LogCapture log;
    const Platform::TexturePtr before = graphics->GetScreen()->GetRenderTarget();
    EXPECT_TRUE(graphics->Reset());
    EXPECT_TRUE(log.Messages().empty()); // a healthy device resets silently
    EXPECT_NE(graphics->GetScreen()->GetRenderTarget(), nullptr);
    EXPECT_NE(graphics->GetScreen()->GetRenderTarget(), before);
    Device()->NotifyDeviceLost();
    EXPECT_EQ(Device()->Present(), Platform::GfxResult::DeviceLost);
    EXPECT_TRUE(graphics->Reset());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"reset:D3DERR_DEVICENOTRESET\n"});
    EXPECT_EQ(Device()->Present(), Platform::GfxResult::Ok);
}

TEST_F(ScreenTest, PresentInAWindowCopiesTheScreenOntoTheBackBuffer)
{
    Drawing::TextureBoard* board = manager->CreateBoard(4, 4, 0);
    board->SetVertexColors(0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, false);
    board->x = 5;
    BeginFrame(0x202020);
    board->Draw();
    const auto screen = EndFrame();
    Device()->Clear(0xFF000000u);
    graphics->GetScreen()->Present(Device());
    Device()->Present();
    const auto back = Pixels(Device()->GetBackBuffer());
    ASSERT_EQ(back.size(), screen.size());
    for (size_t i = 0; i < back.size(); ++i)
        ASSERT_EQ(back[i] & 0xFFFFFF, screen[i] & 0xFFFFFF) << i;
}

TEST(MovableCamera, PanRunsStepsPlusOneUpdatesEasingIn)
{
    Drawing::DirectXGraphics graphics;
    ASSERT_TRUE(graphics.Initialize(nullptr, 1024, 576));
    Drawing::MovableCamera camera;
    camera.Reset();
    camera.MoveTo(100, 0, 10);
    std::vector<float> xs;
    for (int i = 0; i < 12; ++i) {
        camera.UpdatePan();
        xs.push_back(camera.GetPanX());
    }
    EXPECT_FLOAT_EQ(xs[0], 0.0f);
    EXPECT_FLOAT_EQ(xs[5], 100.0f - 100.0f * 25.0f / 100.0f); // remaining 5 of 10: offset 25
    EXPECT_FLOAT_EQ(xs[10], 100.0f);
    EXPECT_FLOAT_EQ(xs[11], 100.0f);
    EXPECT_EQ(camera.GetPanSteps(), -1);
    // The view is a translation by (-pan x, -pan y).
    const auto p = Drawing::TransformCoord({100.0f, 5.0f, 0.0f}, camera.view);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 5.0f);
}

TEST(MovableCamera, ZoomOfZeroOrLessIsRefused)
{
    Drawing::DirectXGraphics graphics;
    ASSERT_TRUE(graphics.Initialize(nullptr, 1024, 576));
    Testing::LogCapture log;
    Drawing::MovableCamera camera;
    camera.Reset();
    camera.ZoomTo(0, 0.0f);
    camera.ZoomTo(5, -1.0f);
    camera.UpdateZoom();
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);
    EXPECT_EQ(log.Messages().size(), 2u);
    camera.ZoomTo(0, 2.0f);
    camera.UpdateZoom();
    EXPECT_FLOAT_EQ(camera.GetZoom(), 2.0f);
}

class CameraDrawTest : public GraphicsFixture {};

TEST_F(CameraDrawTest, PanAndZoomMoveThePicture)
{
    Drawing::TextureBoard* board = manager->CreateBoardWithBlankTexture(kWidth, kHeight, kWidth, kHeight);
    Fill(board->texture->GetDeviceTexture(),
         [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8; });
    Drawing::MovableCamera moving;
    moving.Reset();
    moving.MoveTo(8, 4, 0);
    moving.UpdatePan();
    graphics->SetBackgroundColor(0x000001);
    ASSERT_TRUE(graphics->GetScreen()->BeginDraw(Device()));
    moving.Apply();
    board->Draw();
    auto px = EndFrame();
    EXPECT_EQ(At(px, 0, 0), 8u << 16 | 4u << 8);
    EXPECT_EQ(At(px, kWidth - 9, 0), static_cast<uint32_t>(kWidth - 1) << 16 | 4u << 8);
    EXPECT_EQ(At(px, kWidth - 8, 0), 0x000001u);

    // Zoom 2 shows the central half enlarged about the centre: the pixel
    // centre x lies at 16 + x / 2 in the picture, whose texel t spans
    // t - 0.5 .. t + 0.5.
    Drawing::MovableCamera zoom;
    zoom.Reset();
    zoom.ZoomTo(0, 2.0f);
    zoom.UpdateZoom();
    ASSERT_TRUE(graphics->GetScreen()->BeginDraw(Device()));
    zoom.Apply();
    board->Draw();
    px = EndFrame();
    for (int y = 0; y < kHeight; y += 5)
        for (int x = 0; x < kWidth; x += 3)
            EXPECT_EQ(At(px, x, y), static_cast<uint32_t>(16 + (x + 1) / 2) << 16 | static_cast<uint32_t>(12 + (y + 1) / 2) << 8)
                << x << "," << y;
}

} // namespace
