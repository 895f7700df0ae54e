#include <SDL.h>

#include <gtest/gtest.h>

#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "tests/support/TestSupport.h"

namespace {

// The present path through a real SDL window and renderer (the dummy video
// driver under the tests): frames go out, a lost device comes back.
class PresentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("present", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static void Frame(Drawing::DirectXGraphics& graphics, Drawing::TextureBoard* board)
    {
        Platform::RasterDevice* device = graphics.GetDevice();
        device->Clear(0);
        device->BeginScene();
        graphics.GetScreen()->BeginDraw(device);
        Drawing::Camera camera;
        camera.SetScreen(64, 48);
        camera.Apply();
        board->Draw();
        graphics.GetScreen()->EndDraw(device);
        graphics.GetScreen()->Present(device);
        device->EndScene();
    }

    SDL_Window* window = nullptr;
};

TEST_F(PresentTest, FramesArePresentedAndALostDeviceIsReset)
{
    Testing::LogCapture log;
    {
        Drawing::DirectXGraphics graphics;
        ASSERT_TRUE(graphics.Initialize(window, 64, 48));
        Drawing::TextureBoardManager boards;
        Drawing::TextureBoard* board = boards.CreateBoard(10, 10, 0);
        ASSERT_NE(board, nullptr);
        for (int i = 0; i < 3; ++i) {
            board->x = i * 5;
            Frame(graphics, board);
            EXPECT_EQ(graphics.GetDevice()->Present(), Platform::GfxResult::Ok);
        }
        // Still frames upload nothing and present all the same.
        Frame(graphics, board);
        EXPECT_EQ(graphics.GetDevice()->Present(), Platform::GfxResult::Ok);
        EXPECT_EQ(graphics.GetDevice()->LastRecomposedPixels(), 0);

        graphics.GetDevice()->NotifyDeviceLost();
        Frame(graphics, board);
        EXPECT_EQ(graphics.GetDevice()->Present(), Platform::GfxResult::DeviceLost);
        EXPECT_TRUE(graphics.Reset());
        EXPECT_TRUE(log.Contains("reset:D3DERR_DEVICENOTRESET\n"));
        Frame(graphics, board);
        EXPECT_EQ(graphics.GetDevice()->Present(), Platform::GfxResult::Ok);
        int w = 0, h = 0;
        EXPECT_TRUE(graphics.GetDevice()->GetOutputSize(w, h));
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
    }
}

} // namespace
