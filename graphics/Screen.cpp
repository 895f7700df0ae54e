/*
 * Builds and drives the off-screen composition surface. Create makes a quad and a render target,
 * both of the game size. BeginDraw points the device's drawing at that target and clears it, and
 * EndDraw puts the saved back buffer back, so the two calls must pair. Present then draws the
 * target onto the back buffer as one textured quad, scaled and centred by ScreenPlacement, whose
 * ToGame and ToScreen convert points by the same numbers.
 */
#include "graphics/Screen.h"

#include <algorithm>

#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/GraphicsLog.h"
#include "graphics/MatrixMath.h"

namespace Drawing {

Screen::Screen() = default;

Screen::~Screen()
{
    ReleaseRenderTarget();
    m_quad.reset();
}

void Screen::Create(Platform::RasterDevice* device)
{
    if (device == nullptr)
        return;
    // A second Create replaces both the old render target and the old quad.
    ReleaseRenderTarget();
    m_quad.reset();
    auto quad = std::make_unique<Vertex>();
    if (!quad->Create(device)) {
        Debug::DebugManager::Log("Screen: create vertex failed.\n");
        // On failure there is no quad and no target: BeginDraw answers false, so frames draw
        // straight onto the back buffer, and Present draws nothing.
        return;
    }
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    // Without the graphics object the quad starts at 0 by 0; Present sizes it again on every frame
    // anyway.
    quad->width = graphics != nullptr ? graphics->GetGameWidth() : 0;
    quad->height = graphics != nullptr ? graphics->GetGameHeight() : 0;
    quad->SetFullTexCoords();
    m_quad = std::move(quad);
    // Its result is not checked: with no target, frames are drawn straight onto the back buffer.
    CreateRenderTarget(device);
}

bool Screen::CreateRenderTarget(Platform::RasterDevice* device)
{
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    if (device == nullptr || graphics == nullptr)
        return false;
    Platform::TexturePtr target;
    // The target has the game size, not the back buffer's, which is why Present scales it.
    const Platform::GfxResult r =
        device->CreateTexture(graphics->GetGameWidth(), graphics->GetGameHeight(), Platform::UsageRenderTarget,
                              Platform::PixelFormat::X8R8G8B8, Platform::Pool::Default, target);
    if (r != Platform::GfxResult::Ok) {
        LogCreateFailure("RenderTarget", r);
        return false;
    }
    // Every frame composes the whole screen: its pages are made resident
    // now (huge ones where the system lends them) rather than one fault at a
    // time inside the first frame, and a reset takes them back resident.
    target->PrepareWholeWrite();
    m_renderTarget = std::move(target);
    return true;
}

void Screen::ReleaseRenderTarget() { m_renderTarget.reset(); }

bool Screen::BeginDraw(Platform::RasterDevice* device)
{
    if (device == nullptr)
        return false;
    if (m_renderTarget == nullptr)
        return false; // this frame is drawn straight onto the back buffer
    // EndDraw restores this saved back buffer and returns early when none was saved.
    m_savedBackBuffer = device->GetRenderTarget();
    m_screenSurface = m_renderTarget;
    // The scene is closed before the target changes and opened again after it, here and in
    // EndDraw.
    device->EndScene();
    device->SetRenderTarget(m_screenSurface);
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    const uint32_t background = graphics != nullptr ? graphics->GetBackgroundColor() : 0;
    // The colour's top byte is masked off. A failed clear still leaves the target set and the back
    // buffer saved, so EndDraw must run even when this returns false.
    const bool cleared = device->Clear(background & 0x00FFFFFFu) == Platform::GfxResult::Ok;
    device->BeginScene();
    return cleared;
}

void Screen::EndDraw(Platform::RasterDevice* device)
{
    if (device == nullptr || m_savedBackBuffer == nullptr || m_screenSurface == nullptr)
        return;
    device->EndScene();
    device->SetRenderTarget(m_savedBackBuffer);
    // Dropping both references marks that no draw is in progress, so a repeated EndDraw stops at
    // its guard.
    m_screenSurface.reset();
    m_savedBackBuffer.reset();
    device->BeginScene();
}

ScreenPlacement ScreenPlacement::Compute(Utility::Size backBuffer, Utility::Size game)
{
    ScreenPlacement p;
    // Any size of zero or less gives scale 1, offsets 0 and the game size.
    if (game.width <= 0 || game.height <= 0 || backBuffer.width <= 0 || backBuffer.height <= 0) {
        p.width = game.width;
        p.height = game.height;
        return p;
    }
    // Example: a 1920x1200 back buffer and a 1280x720 game give sx 1.5 and sy about 1.67, so scale
    // 1.5, picture 1920x1080, offsetX 0, offsetY (1200-1080)/2 = 60.
    const float sx = static_cast<float>(backBuffer.width) / static_cast<float>(game.width);
    const float sy = static_cast<float>(backBuffer.height) / static_cast<float>(game.height);
    p.scale = std::min(sx, sy);
    p.width = static_cast<int32_t>(static_cast<float>(game.width) * p.scale);
    p.height = static_cast<int32_t>(static_cast<float>(game.height) * p.scale);
    p.offsetX = (backBuffer.width - p.width) / 2;
    p.offsetY = (backBuffer.height - p.height) / 2;
    return p;
}

Utility::Point ScreenPlacement::ToGame(Utility::Point screen) const
{
    // With scale 1.5 and offsetY 60, the back-buffer point (300, 210) maps to game point (200,
    // 100); the casts truncate toward zero.
    const float inv = 1.0f / scale;
    return {static_cast<int32_t>(static_cast<float>(screen.x - offsetX) * inv),
            static_cast<int32_t>(static_cast<float>(screen.y - offsetY) * inv)};
}

Utility::Point ScreenPlacement::ToScreen(Utility::Point game) const
{
    // The inverse of ToGame: game point (200, 100) gives back (300, 210) with the numbers above.
    return {static_cast<int32_t>(scale * static_cast<float>(game.x) + static_cast<float>(offsetX)),
            static_cast<int32_t>(scale * static_cast<float>(game.y) + static_cast<float>(offsetY))};
}

void Screen::Present(Platform::RasterDevice* device)
{
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    if (device == nullptr || m_quad == nullptr || m_renderTarget == nullptr || graphics == nullptr)
        return;
    // The placement is worked out on every present, so a new back-buffer size takes effect on the
    // next frame.
    const ScreenPlacement p =
        ScreenPlacement::Compute({graphics->GetBackBufferWidth(), graphics->GetBackBufferHeight()},
                                 {graphics->GetGameWidth(), graphics->GetGameHeight()});
    m_quad->width = p.width;
    m_quad->height = p.height;
    m_quad->Refill();
    device->SetTransform(Platform::TransformKind::World,
                         MatrixTranslation(static_cast<float>(p.offsetX), static_cast<float>(p.offsetY), 0.0f));
    // The filter is linear here, where boards use point filtering, because the picture is usually
    // scaled by a factor that is not a whole number.
    device->SetSamplerFilter(Platform::TextureFilter::Linear, Platform::TextureFilter::Linear);
    device->SetAlphaBlendEnable(true);
    device->SetBlendOp(Platform::BlendOp::Add);
    device->SetSrcBlend(Platform::BlendFactor::SrcAlpha);
    device->SetDestBlend(Platform::BlendFactor::InvSrcAlpha);
    device->SetTexture(m_renderTarget);
    device->SetColorOp(Platform::StageOp::Modulate);
    device->SetAlphaOp(Platform::StageOp::Modulate);
    device->SetStreamSource(m_quad->GetBuffer());
    device->DrawPrimitive(0, 2);
    // Unbinding the target means it is not still bound as a texture when BeginDraw next draws into
    // it.
    device->SetTexture(nullptr);
}

} // namespace Drawing
