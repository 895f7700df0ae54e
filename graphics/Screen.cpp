#include "graphics/Screen.h"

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
    ReleaseRenderTarget();
    m_quad.reset();
    auto quad = std::make_unique<Vertex>();
    if (!quad->Create(device)) {
        Debug::DebugManager::Log("Screen: create vertex failed.\n");
        return;
    }
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    quad->width = graphics != nullptr ? graphics->GetGameWidth() : 0;
    quad->height = graphics != nullptr ? graphics->GetGameHeight() : 0;
    quad->SetFullTexCoords();
    m_quad = std::move(quad);
    CreateRenderTarget(device);
}

bool Screen::CreateRenderTarget(Platform::RasterDevice* device)
{
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    if (device == nullptr || graphics == nullptr)
        return false;
    Platform::TexturePtr target;
    const Platform::GfxResult r =
        device->CreateTexture(graphics->GetGameWidth(), graphics->GetGameHeight(), Platform::UsageRenderTarget,
                              Platform::PixelFormat::X8R8G8B8, Platform::Pool::Default, target);
    if (r != Platform::GfxResult::Ok) {
        LogCreateFailure("RenderTarget", r);
        return false;
    }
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
    m_savedBackBuffer = device->GetRenderTarget();
    m_screenSurface = m_renderTarget;
    device->EndScene();
    device->SetRenderTarget(m_screenSurface);
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    const uint32_t background = graphics != nullptr ? graphics->GetBackgroundColor() : 0;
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
    m_screenSurface.reset();
    m_savedBackBuffer.reset();
    device->BeginScene();
}

Screen::Placement Screen::ComputePlacement(bool fullscreen, int gameWidth, int gameHeight, int backWidth,
                                           int backHeight)
{
    if (!fullscreen || gameWidth <= 0 || gameHeight <= 0)
        return {0, 0, gameWidth, gameHeight};
    // Scale by the smaller of the two ratios and centre both ways, so the
    // whole picture stays on a display of any shape (letterboxed or
    // pillarboxed) instead of running off its top and bottom edges.
    const float fx = static_cast<float>(backWidth) / static_cast<float>(gameWidth);
    const float fy = static_cast<float>(backHeight) / static_cast<float>(gameHeight);
    const float factor = fx < fy ? fx : fy;
    const int w = static_cast<int>(static_cast<float>(gameWidth) * factor);
    const int h = static_cast<int>(factor * static_cast<float>(gameHeight));
    return {(backWidth - w) / 2, (backHeight - h) / 2, w, h};
}

void Screen::Present(Platform::RasterDevice* device)
{
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    if (device == nullptr || m_quad == nullptr || m_renderTarget == nullptr || graphics == nullptr)
        return;
    const Placement p = ComputePlacement(graphics->GetFullscreenPreference(), graphics->GetGameWidth(),
                                         graphics->GetGameHeight(), graphics->GetBackBufferWidth(),
                                         graphics->GetBackBufferHeight());
    m_quad->width = p.width;
    m_quad->height = p.height;
    m_quad->Refill();
    device->SetTransform(Platform::TransformKind::World,
                         MatrixTranslation(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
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
    device->SetTexture(nullptr);
}

} // namespace Drawing
