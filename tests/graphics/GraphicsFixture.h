#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"

namespace Testing {

// A headless device at a small game size, a board manager, and helpers to
// draw a frame into the screen and read its pixels back.
class GraphicsFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override
    {
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        ASSERT_TRUE(graphics->Initialize(nullptr, kWidth, kHeight));
        manager = std::make_unique<Drawing::TextureBoardManager>();
        camera.SetScreen(kWidth, kHeight);
    }

    void TearDown() override
    {
        manager.reset();
        graphics.reset();
    }

    Platform::RasterDevice* Device() { return graphics->GetDevice(); }

    // Starts a frame into the screen cleared to the colour.
    void BeginFrame(uint32_t background)
    {
        graphics->SetBackgroundColor(background);
        ASSERT_TRUE(graphics->GetScreen()->BeginDraw(Device()));
        camera.Apply();
    }

    // Ends it and returns the screen's pixels (0xAARRGGBB, alpha as stored).
    std::vector<uint32_t> EndFrame()
    {
        graphics->GetScreen()->EndDraw(Device());
        return Pixels(graphics->GetScreen()->GetRenderTarget());
    }

    static std::vector<uint32_t> Pixels(const Platform::TexturePtr& texture)
    {
        std::vector<uint32_t> out;
        Platform::LockedRect r;
        if (texture == nullptr || texture->LockRect(r, nullptr, Platform::RasterTexture::LockReadOnly) != Platform::GfxResult::Ok)
            return out;
        out.resize(static_cast<size_t>(texture->Width()) * texture->Height());
        for (int y = 0; y < texture->Height(); ++y)
            for (int x = 0; x < texture->Width(); ++x)
                out[static_cast<size_t>(y) * texture->Width() + x] =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch)[x];
        texture->UnlockRect();
        return out;
    }

    // Fills a texture with a function of (x, y).
    template <class F>
    static void Fill(const Platform::TexturePtr& texture, F f)
    {
        Platform::LockedRect r;
        ASSERT_EQ(texture->LockRect(r), Platform::GfxResult::Ok);
        for (int y = 0; y < texture->Height(); ++y)
            for (int x = 0; x < texture->Width(); ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch)[x] = f(x, y);
        texture->UnlockRect();
    }

    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * kWidth + x] & 0x00FFFFFFu; }

    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Drawing::TextureBoardManager> manager;
    Drawing::Camera camera;
};

} // namespace Testing
