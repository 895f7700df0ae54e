#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/MatrixMath.h"
#include "graphics/Vertex.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "platform/DamageRegion.h"
#include "platform/Display.h"
#include "platform/Presenter.h"
#include "tests/support/TestSupport.h"

namespace {

// The present path through a real SDL window (the dummy video driver under
// the tests): what reaches the window, when it is presented, and how much of
// the back buffer each frame redraws.
class PresentTest : public ::testing::Test {
protected:
    static constexpr int kW = 64;
    static constexpr int kH = 48;

    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("present", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kW, kH, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        setenv("QUORVANE_PRESENT", "surface", 1);
    }
    void TearDown() override
    {
        unsetenv("QUORVANE_PRESENT");
        Platform::Displays::Override({});
        boards.reset();
        graphics.reset();
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Start()
    {
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        ASSERT_TRUE(graphics->Initialize(window, kW, kH));
        ASSERT_TRUE(graphics->Reset());
        boards = std::make_unique<Drawing::TextureBoardManager>();
        board = boards->CreateBoard(10, 10, 0);
        board->SetVertexColors(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, true);
        cursor = boards->CreateBoard(6, 6, 0);
        cursor->SetVertexColors(0xC0FFFF00u, 0xC0FFFF00u, 0xC0FFFF00u, 0xC0FFFF00u, true);
    }

    // One frame as the scene manager draws it: the scene into the screen,
    // the screen placed on the back buffer, the cursor over it, the present.
    Platform::GfxResult Frame(bool withCursor = false)
    {
        Platform::RasterDevice* device = graphics->GetDevice();
        device->Clear(0);
        device->BeginScene();
        graphics->GetScreen()->BeginDraw(device);
        Drawing::Camera camera;
        camera.SetScreen(kW, kH);
        camera.Apply();
        board->Draw();
        graphics->GetScreen()->EndDraw(device);
        Drawing::Camera back;
        back.SetScreen(graphics->GetBackBufferWidth(), graphics->GetBackBufferHeight());
        back.Apply();
        graphics->GetScreen()->Present(device);
        if (withCursor)
            cursor->Draw();
        device->EndScene();
        return device->Present();
    }

    std::vector<uint32_t> BackBuffer()
    {
        const Platform::TexturePtr& t = graphics->GetDevice()->GetBackBuffer();
        std::vector<uint32_t> px(static_cast<size_t>(t->Width()) * t->Height());
        Platform::LockedRect r;
        t->LockRect(r, nullptr, Platform::RasterTexture::LockReadOnly);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<const uint32_t*>(r.bits)[i] & 0xFFFFFFu;
        t->UnlockRect();
        return px;
    }

    // What the window shows, over the area both it and the back buffer have.
    void ExpectWindowShowsTheBackBuffer(const char* what)
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        const std::vector<uint32_t> back = BackBuffer();
        const int bw = graphics->GetDevice()->GetBackBuffer()->Width();
        const int bh = graphics->GetDevice()->GetBackBuffer()->Height();
        ASSERT_EQ(surface->format->BytesPerPixel, 4);
        int differ = 0;
        for (int y = 0; y < std::min(bh, surface->h); ++y)
            for (int x = 0; x < std::min(bw, surface->w); ++x) {
                const uint32_t shown = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                         static_cast<size_t>(y) * surface->pitch)[x];
                uint8_t r = 0, g = 0, b = 0;
                SDL_GetRGB(shown, surface->format, &r, &g, &b);
                differ += (static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b) !=
                          back[static_cast<size_t>(y) * bw + x];
            }
        EXPECT_EQ(differ, 0) << what;
    }

    // The frame drawn again from nothing gives the same back buffer.
    void ExpectSameAsAFullRedraw(bool withCursor, const char* what)
    {
        const std::vector<uint32_t> partial = BackBuffer();
        graphics->GetDevice()->ForgetFrames();
        graphics->GetScreen()->GetRenderTarget()->MarkDamageAll();
        Frame(withCursor);
        const std::vector<uint32_t> full = BackBuffer();
        const int w = graphics->GetDevice()->GetBackBuffer()->Width();
        size_t differ = 0;
        while (differ < full.size() && full[differ] == partial[differ])
            ++differ;
        EXPECT_EQ(differ, full.size()) << what << ": first difference at (" << differ % w << ", " << differ / w << ")";
    }

    // The window's pixels as stored, word for word (the surface keeps the
    // back buffer's layout under the dummy driver).
    std::vector<uint32_t> Window()
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        std::vector<uint32_t> px;
        if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888)
            return px;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                static_cast<size_t>(y) * surface->pitch);
            px.insert(px.end(), row, row + surface->w);
        }
        return px;
    }
    // What the back buffer holds when the screen is put on it one to one.
    std::vector<uint32_t> ScreenAsPlaced()
    {
        std::vector<uint32_t> px = Testing::ReadPicture(graphics->GetScreen()->GetRenderTarget()).argb;
        for (uint32_t& p : px)
            p |= 0xFF000000u;
        return px;
    }
    uint64_t BackBufferDrawn() { return graphics->GetDevice()->GetBackBuffer()->ChangeCount(); }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Drawing::TextureBoardManager> boards;
    Drawing::TextureBoard* board = nullptr;
    Drawing::TextureBoard* cursor = nullptr;
};

TEST_F(PresentTest, AStillPictureIsNotPresentedAgainUntilSomethingChangesOrTheWindowAsks)
{
    Start();
    Platform::RasterDevice* device = graphics->GetDevice();
    EXPECT_EQ(Frame(), Platform::GfxResult::Ok);
    const int64_t first = device->PresentCount();
    EXPECT_GE(first, 1);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(device->PresentCount(), first);
    EXPECT_EQ(device->LastRecomposedPixels(), 0);

    board->x = 20;
    Frame();
    EXPECT_EQ(device->PresentCount(), first + 1);
    ExpectWindowShowsTheBackBuffer("after a move");

    // The window system asks for the picture again.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&exposed);
    SDL_PumpEvents();
    Frame();
    EXPECT_EQ(device->PresentCount(), first + 2);
    Frame();
    EXPECT_EQ(device->PresentCount(), first + 2);
}

TEST_F(PresentTest, AMovingCursorRedrawsOnlyItsOldAndNewRectangles)
{
    Start();
    Platform::RasterDevice* device = graphics->GetDevice();
    cursor->x = 2;
    cursor->y = 3;
    Frame(true);
    Frame(true);
    EXPECT_EQ(device->LastRecomposedPixels(), 0);
    cursor->x = 40;
    cursor->y = 30;
    Frame(true);
    EXPECT_GT(device->LastRecomposedPixels(), 0);
    EXPECT_LE(device->LastRecomposedPixels(), 2 * 6 * 6);
    ExpectWindowShowsTheBackBuffer("cursor moved");
    ExpectSameAsAFullRedraw(true, "cursor moved");
    // Hidden: its last rectangle only.
    Frame(false);
    EXPECT_LE(device->LastRecomposedPixels(), 6 * 6);
    ExpectSameAsAFullRedraw(false, "cursor hidden");
}

// A window of the screen's size with nothing over the screen: the back buffer
// would only copy it, so the window is shown the screen's changed rows and
// the back buffer is drawn only when something reads it, with the bytes the
// copy would have given.
TEST_F(PresentTest, AWindowOfTheScreensSizeIsShownTheScreenAndTheBackBufferDrawnOnlyWhenRead)
{
    Start();
    Platform::RasterDevice* device = graphics->GetDevice();
    Frame();
    // The whole screen changes.
    graphics->SetBackgroundColor(0x336699);
    board->x = 30;
    const uint64_t drawn = BackBufferDrawn();
    const int64_t presents = device->PresentCount();
    Frame();
    EXPECT_EQ(BackBufferDrawn(), drawn);
    EXPECT_EQ(device->PresentCount(), presents + 1);
    const std::vector<uint32_t> screen = ScreenAsPlaced();
    ASSERT_EQ(Window(), screen);

    // Only the rows that changed reach the window: a mark left on it far
    // from the board stays.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    auto* mark = static_cast<uint32_t*>(surface->pixels) + static_cast<size_t>(kH - 2) * surface->pitch / 4 + 1;
    *mark = 0xFF123456u;
    board->x = 34;
    Frame();
    EXPECT_EQ(BackBufferDrawn(), drawn);
    EXPECT_EQ(*mark, 0xFF123456u);
    *mark = screen[static_cast<size_t>(kH - 2) * kW + 1];
    ASSERT_EQ(Window(), ScreenAsPlaced());

    // Whatever reads the back buffer draws it first.
    EXPECT_EQ(BackBuffer(), [&] {
        std::vector<uint32_t> rgb = ScreenAsPlaced();
        for (uint32_t& p : rgb)
            p &= 0xFFFFFFu;
        return rgb;
    }());
    EXPECT_NE(BackBufferDrawn(), drawn);
    EXPECT_EQ(Testing::ReadPicture(device->GetBackBuffer()).argb, ScreenAsPlaced());
}

// After a frame shown straight from the screen, every way of reading or
// drawing on the back buffer sees the screen in it, as a copy would have left
// it; a frame that clears it all draws it whole without that.
TEST_F(PresentTest, WhatReadsOrDrawsOnTheBackBufferSeesTheScreenInIt)
{
    enum class Use { RenderTargetData, SampledByADraw, DrawnOverWithoutAClear };
    for (const Use use : {Use::RenderTargetData, Use::SampledByADraw, Use::DrawnOverWithoutAClear}) {
        SCOPED_TRACE(static_cast<int>(use));
        Start();
        Platform::RasterDevice* device = graphics->GetDevice();
        Frame();
        board->x = 21;
        const uint64_t drawn = BackBufferDrawn();
        Frame();
        ASSERT_EQ(BackBufferDrawn(), drawn);
        const std::vector<uint32_t> screen = ScreenAsPlaced();
        std::vector<uint32_t> seen;
        Platform::TexturePtr copy;
        switch (use) {
        case Use::RenderTargetData:
            ASSERT_EQ(device->CreateTexture(kW, kH, Platform::UsageNone, Platform::PixelFormat::X8R8G8B8,
                                            Platform::Pool::SystemMem, copy),
                      Platform::GfxResult::Ok);
            ASSERT_EQ(device->GetRenderTargetData(device->GetBackBuffer(), copy), Platform::GfxResult::Ok);
            seen = Testing::ReadPicture(copy).argb;
            break;
        case Use::SampledByADraw: {
            ASSERT_EQ(device->CreateTexture(kW, kH, Platform::UsageRenderTarget, Platform::PixelFormat::X8R8G8B8,
                                            Platform::Pool::Default, copy),
                      Platform::GfxResult::Ok);
            const Platform::TexturePtr back = device->GetBackBuffer();
            device->SetRenderTarget(copy);
            Drawing::Camera camera;
            camera.SetScreen(kW, kH);
            camera.Apply();
            device->SetTransform(Platform::TransformKind::World, Drawing::MatrixTranslation(0, 0, 0));
            device->SetSamplerFilter(Platform::TextureFilter::Point, Platform::TextureFilter::Point);
            device->SetAlphaBlendEnable(false);
            device->SetTexture(back);
            device->SetColorOp(Platform::StageOp::SelectTexture);
            device->SetAlphaOp(Platform::StageOp::SelectTexture);
            Drawing::Vertex quad;
            ASSERT_TRUE(quad.Create(device));
            quad.width = kW;
            quad.height = kH;
            quad.SetFullTexCoords();
            quad.Refill();
            device->SetStreamSource(quad.GetBuffer());
            device->DrawPrimitive(0, 2);
            device->SetTexture(nullptr);
            device->SetRenderTarget(nullptr);
            seen = Testing::ReadPicture(copy).argb;
            break;
        }
        case Use::DrawnOverWithoutAClear:
            // The cursor alone over what the back buffer holds, presented.
            cursor->x = 3;
            cursor->y = 4;
            Drawing::Camera back;
            back.SetScreen(kW, kH);
            back.Apply();
            cursor->Draw();
            device->Present();
            seen = Testing::ReadPicture(device->GetBackBuffer()).argb;
            for (int y = 4; y < 10; ++y)
                for (int x = 3; x < 9; ++x)
                    seen[static_cast<size_t>(y) * kW + x] = screen[static_cast<size_t>(y) * kW + x];
            EXPECT_NE(Testing::ReadPicture(device->GetBackBuffer()).argb[5 * kW + 5], screen[5 * kW + 5]);
            break;
        }
        EXPECT_EQ(seen.size(), screen.size());
        int differ = 0;
        for (size_t i = 0; i < std::min(seen.size(), screen.size()); ++i)
            differ += (seen[i] & 0xFFFFFFu) != (screen[i] & 0xFFFFFFu);
        EXPECT_EQ(differ, 0);
        boards.reset();
        graphics.reset();
    }
}

// A cursor over the screen draws the back buffer again (whole, as it owed its
// pixels); once it goes the window is shown the screen again, without it.
TEST_F(PresentTest, ACursorOverTheScreenDrawsTheBackBufferAndItsGoingShowsTheScreenAgain)
{
    Start();
    Frame();
    board->x = 12;
    Frame();
    uint64_t drawn = BackBufferDrawn();
    cursor->x = 40;
    cursor->y = 30;
    Frame(true);
    EXPECT_NE(BackBufferDrawn(), drawn);
    ExpectWindowShowsTheBackBuffer("cursor over the screen");
    ExpectSameAsAFullRedraw(true, "cursor over the screen");
    board->x = 14;
    Frame(true);
    ExpectWindowShowsTheBackBuffer("cursor over a changed screen");

    drawn = BackBufferDrawn();
    Frame(false);
    EXPECT_EQ(BackBufferDrawn(), drawn);
    EXPECT_EQ(Window(), ScreenAsPlaced());
    ExpectWindowShowsTheBackBuffer("cursor gone");
}

// A drawable larger than the window (a 2x screen), or of another shape: the
// picture is scaled into all of it, and a change redraws a little more than
// its own scaled area and gives what a full redraw gives.
TEST_F(PresentTest, ScaledPlacementsFillTheDrawableAndRedrawOnlyWhatChanged)
{
    struct Case {
        int w, h;
    } cases[] = {{2 * kW, 2 * kH}, {100, 61}};
    for (const Case& c : cases) {
        Platform::Displays::Override({.pixelSize = [c](SDL_Window*, int& w, int& h) {
            w = c.w;
            h = c.h;
            return true;
        }});
        Start();
        ASSERT_EQ(graphics->GetBackBufferWidth(), c.w);
        ASSERT_EQ(graphics->GetBackBufferHeight(), c.h);
        Frame(true);
        const Drawing::ScreenPlacement p = Drawing::ScreenPlacement::Compute({c.w, c.h}, {kW, kH});
        // The board's top-left corner (red) lands where the placement says.
        const std::vector<uint32_t> first = BackBuffer();
        const Utility::Point corner = p.ToScreen({1, 1});
        const uint32_t red = first[static_cast<size_t>(corner.y) * c.w + corner.x];
        EXPECT_GT(red >> 16, 0xC0u) << c.w;
        EXPECT_LT(red & 0xFFu, 0x40u) << c.w;
        if (p.offsetX > 0) {
            EXPECT_EQ(first[static_cast<size_t>(c.h - 1) * c.w], 0u) << c.w; // the band beside the picture
        }
        for (int step = 0; step < 4; ++step) {
            board->x = static_cast<float>(5 + step * 9);
            board->y = static_cast<float>(step * 7);
            cursor->x = static_cast<float>(step * 11);
            Frame(true);
            const int64_t redrawn = graphics->GetDevice()->LastRecomposedPixels();
            EXPECT_GT(redrawn, 0);
            EXPECT_LT(redrawn, int64_t{c.w} * c.h / 2) << c.w << " step " << step;
            ExpectSameAsAFullRedraw(true, "scaled");
        }
        boards.reset();
        graphics.reset();
    }
}

// The accelerated renderer's path (here the window's own software renderer)
// and the window surface show the same pixels: the back buffer 1:1, or the
// screen it would only copy.
TEST_F(PresentTest, BothPathsShowTheBackBuffer)
{
    for (const bool withRenderer : {false, true}) {
        if (withRenderer) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            ASSERT_NE(renderer, nullptr) << SDL_GetError();
        }
        Start();
        Frame(true);
        board->x = 33;
        Frame(true);
        ExpectWindowShowsTheBackBuffer(withRenderer ? "renderer" : "surface");
        // Without the cursor the screen is shown straight, and changes.
        Frame(false);
        board->x = 40;
        Frame(false);
        ExpectWindowShowsTheBackBuffer(withRenderer ? "renderer, the screen" : "surface, the screen");
        boards.reset();
        graphics.reset();
    }
}

TEST_F(PresentTest, ALostDeviceIsResetAndPresentsAgain)
{
    Testing::LogCapture log;
    Start();
    for (int i = 0; i < 3; ++i) {
        board->x = static_cast<float>(i * 5);
        EXPECT_EQ(Frame(), Platform::GfxResult::Ok);
    }
    graphics->GetDevice()->NotifyDeviceLost();
    EXPECT_EQ(Frame(), Platform::GfxResult::DeviceLost);
    EXPECT_TRUE(graphics->Reset());
    EXPECT_TRUE(log.Contains("reset:D3DERR_DEVICENOTRESET\n"));
    const int64_t before = graphics->GetDevice()->PresentCount();
    EXPECT_EQ(Frame(), Platform::GfxResult::Ok);
    EXPECT_EQ(graphics->GetDevice()->PresentCount(), before + 1);
    ExpectWindowShowsTheBackBuffer("after the reset");
}

TEST(PresentPath, ChosenBySettingOrRenderNodeWithoutARenderer)
{
    setenv("QUORVANE_PRESENT", "gpu", 1);
    EXPECT_EQ(Platform::Presenter::ChoosePath(), Platform::Presenter::Path::Renderer);
    setenv("QUORVANE_PRESENT", "surface", 1);
    EXPECT_EQ(Platform::Presenter::ChoosePath(), Platform::Presenter::Path::WindowSurface);
    unsetenv("QUORVANE_PRESENT");
    std::error_code error;
    bool node = false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        node |= entry.path().filename().string().rfind("renderD", 0) == 0;
    EXPECT_EQ(Platform::Presenter::ChoosePath(),
              node ? Platform::Presenter::Path::Renderer : Platform::Presenter::Path::WindowSurface);
}

} // namespace
