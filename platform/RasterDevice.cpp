#include "platform/RasterDevice.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <SDL.h>

#include "platform/Presenter.h"
#include "platform/RasterPipeline.h"
#include "platform/RasterSetup.h"

namespace Platform {

struct RasterDevice::States {
    PipelineState pipeline;
    std::vector<DrawCommand> scratch;
};

namespace {

Matrix4 Identity()
{
    Matrix4 m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

RasterPipeline& Pipeline(const std::shared_ptr<RasterQueue>& q) { return static_cast<RasterPipeline&>(*q); }

} // namespace

RasterDevice::RasterDevice(SDL_Window* window, const PresentParameters& params)
    : m_queue(std::make_shared<RasterPipeline>()), m_states(std::make_unique<States>()), m_params(params)
{
    m_states->pipeline.world = m_states->pipeline.view = m_states->pipeline.projection = Identity();
    if (window != nullptr) {
        m_presenter = std::make_unique<Presenter>(window);
        if (!m_presenter->IsValid())
            m_presenter.reset();
    }
    CreateTexture(std::max(params.backBufferWidth, 1), std::max(params.backBufferHeight, 1), UsageRenderTarget,
                  PixelFormat::X8R8G8B8, Pool::Default, m_backBuffer);
    m_renderTarget = m_backBuffer;
    if (m_backBuffer != nullptr)
        m_states->pipeline.viewport = {0, 0, static_cast<uint32_t>(m_backBuffer->Width()),
                                       static_cast<uint32_t>(m_backBuffer->Height()), 0.0f, 1.0f};
}

RasterDevice::~RasterDevice()
{
    Pipeline(m_queue).FlushAll();
}

DisplayMode RasterDevice::DesktopMode()
{
    DisplayMode mode;
    SDL_DisplayMode sdl;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &sdl) == 0) {
        mode.width = sdl.w;
        mode.height = sdl.h;
        mode.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(sdl.format));
    }
    return mode;
}

GfxResult RasterDevice::CreateTexture(int width, int height, uint32_t usage, PixelFormat format, Pool pool,
                                      TexturePtr& out)
{
    out.reset();
    if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize)
        return GfxResult::InvalidCall;
    try {
        auto texture = std::make_shared<RasterTexture>(width, height, format, usage, pool, m_queue);
        if (texture->Pixels() == nullptr)
            return GfxResult::OutOfMemory;
        out = std::move(texture);
        return GfxResult::Ok;
    } catch (const std::bad_alloc&) {
        return GfxResult::OutOfMemory;
    }
}

GfxResult RasterDevice::CreateVertexBuffer(size_t vertexCount, VertexBufferPtr& out)
{
    out.reset();
    if (vertexCount == 0)
        return GfxResult::InvalidCall;
    try {
        out = std::make_shared<RasterVertexBuffer>(vertexCount);
        return GfxResult::Ok;
    } catch (const std::bad_alloc&) {
        return GfxResult::OutOfMemory;
    }
}

TexturePtr RasterDevice::GetRenderTarget() const { return m_renderTarget; }
TexturePtr RasterDevice::GetBackBuffer() const { return m_backBuffer; }

GfxResult RasterDevice::SetRenderTarget(const TexturePtr& target)
{
    const TexturePtr& t = target != nullptr ? target : m_backBuffer;
    if (t == nullptr || !t->IsRenderTarget())
        return GfxResult::InvalidCall;
    if (t != m_renderTarget)
        Pipeline(m_queue).FlushAll();
    m_renderTarget = t;
    m_states->pipeline.viewport = {0, 0, static_cast<uint32_t>(t->Width()), static_cast<uint32_t>(t->Height()), 0.0f,
                                   1.0f};
    return GfxResult::Ok;
}

GfxResult RasterDevice::GetRenderTargetData(const TexturePtr& renderTarget, const TexturePtr& dest)
{
    if (renderTarget == nullptr || dest == nullptr || renderTarget->Width() != dest->Width() ||
        renderTarget->Height() != dest->Height() || !renderTarget->IsRenderTarget())
        return GfxResult::InvalidCall;
    LockedRect in;
    if (renderTarget->LockRect(in, nullptr, RasterTexture::LockReadOnly) != GfxResult::Ok)
        return GfxResult::InvalidCall;
    LockedRect out;
    if (dest->LockRect(out) != GfxResult::Ok) {
        renderTarget->UnlockRect();
        return GfxResult::InvalidCall;
    }
    for (int y = 0; y < dest->Height(); ++y)
        std::memcpy(static_cast<uint8_t*>(out.bits) + static_cast<size_t>(y) * out.pitch,
                    static_cast<const uint8_t*>(in.bits) + static_cast<size_t>(y) * in.pitch,
                    static_cast<size_t>(dest->Width()) * 4);
    dest->UnlockRect();
    renderTarget->UnlockRect();
    return GfxResult::Ok;
}

void RasterDevice::SetAlphaBlendEnable(bool enable) { m_states->pipeline.blendEnable = enable; }
void RasterDevice::SetBlendOp(BlendOp op) { m_states->pipeline.op = op; }
void RasterDevice::SetSrcBlend(BlendFactor factor) { m_states->pipeline.srcFactor = factor; }
void RasterDevice::SetDestBlend(BlendFactor factor) { m_states->pipeline.dstFactor = factor; }
void RasterDevice::SetCullMode(CullMode mode) { m_states->pipeline.cull = mode; }
void RasterDevice::SetSamplerFilter(TextureFilter minFilter, TextureFilter magFilter)
{
    m_states->pipeline.minFilter = minFilter;
    m_states->pipeline.magFilter = magFilter;
}
void RasterDevice::SetTexture(const TexturePtr& texture) { m_states->pipeline.texture = texture; }
void RasterDevice::SetColorOp(StageOp op) { m_states->pipeline.colorOp = op; }
void RasterDevice::SetAlphaOp(StageOp op) { m_states->pipeline.alphaOp = op; }

void RasterDevice::SetTransform(TransformKind kind, const Matrix4& matrix)
{
    switch (kind) {
    case TransformKind::World:
        m_states->pipeline.world = matrix;
        break;
    case TransformKind::View:
        m_states->pipeline.view = matrix;
        break;
    case TransformKind::Projection:
        m_states->pipeline.projection = matrix;
        break;
    }
}

Matrix4 RasterDevice::GetTransform(TransformKind kind) const
{
    switch (kind) {
    case TransformKind::World:
        return m_states->pipeline.world;
    case TransformKind::View:
        return m_states->pipeline.view;
    case TransformKind::Projection:
        break;
    }
    return m_states->pipeline.projection;
}

GfxResult RasterDevice::SetViewport(const Viewport& viewport)
{
    m_states->pipeline.viewport = viewport;
    return GfxResult::Ok;
}

Viewport RasterDevice::GetViewport() const { return m_states->pipeline.viewport; }

void RasterDevice::SetStreamSource(const VertexBufferPtr& buffer) { m_stream = buffer; }

GfxResult RasterDevice::RecordStrip(const RasterVertex* vertices, int vertexCount)
{
    if (m_renderTarget == nullptr)
        return GfxResult::InvalidCall;
    std::vector<DrawCommand>& commands = m_states->scratch;
    commands.clear();
    RasterSetup::BuildStrip(m_states->pipeline, m_renderTarget->Width(), m_renderTarget->Height(), vertices,
                            vertexCount, commands);
    if (!commands.empty())
        Pipeline(m_queue).Record(m_renderTarget, commands);
    return GfxResult::Ok;
}

GfxResult RasterDevice::DrawPrimitive(int startVertex, int primitiveCount)
{
    if (m_stream == nullptr || startVertex < 0 || primitiveCount <= 0 ||
        static_cast<size_t>(startVertex) + static_cast<size_t>(primitiveCount) + 2 > m_stream->Size())
        return GfxResult::InvalidCall;
    return RecordStrip(m_stream->Data() + startVertex, primitiveCount + 2);
}

GfxResult RasterDevice::DrawPrimitiveUP(const RasterVertex* vertices, int primitiveCount)
{
    if (vertices == nullptr || primitiveCount <= 0)
        return GfxResult::InvalidCall;
    return RecordStrip(vertices, primitiveCount + 2);
}

GfxResult RasterDevice::Clear(uint32_t color)
{
    if (m_renderTarget == nullptr)
        return GfxResult::InvalidCall;
    const Viewport& vp = m_states->pipeline.viewport;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Clear;
    c.color = color;
    c.bounds = Rect{static_cast<int>(vp.x), static_cast<int>(vp.y),
                    std::min(static_cast<int>(vp.x + vp.width), m_renderTarget->Width()),
                    std::min(static_cast<int>(vp.y + vp.height), m_renderTarget->Height())};
    if (c.bounds.Empty())
        return GfxResult::Ok;
    c.opaque = true;
    c.opaqueRect = c.bounds;
    std::vector<DrawCommand>& commands = m_states->scratch;
    commands.clear();
    commands.push_back(std::move(c));
    Pipeline(m_queue).Record(m_renderTarget, commands);
    return GfxResult::Ok;
}

GfxResult RasterDevice::BeginScene()
{
    m_inScene = true;
    return GfxResult::Ok;
}

GfxResult RasterDevice::EndScene()
{
    m_inScene = false;
    return GfxResult::Ok;
}

GfxResult RasterDevice::Present()
{
    if (m_lost)
        return GfxResult::DeviceLost;
    RasterPipeline& pipeline = Pipeline(m_queue);
    if (m_presenter == nullptr || m_backBuffer == nullptr) {
        // Off screen: the back buffer is drawn like any target, so that it
        // can be read back.
        pipeline.FlushAll();
        return GfxResult::Ok;
    }
    // The usual frame puts one opaque picture (the screen) onto the cleared
    // back buffer: the presenter scales it itself, uploading only what
    // changed. Anything else is drawn in software and shown 1:1.
    std::vector<DrawCommand> list;
    if (pipeline.TakePending(m_backBuffer.get(), list)) {
        uint32_t clearColor = 0;
        size_t i = 0;
        if (i < list.size() && list[i].kind == DrawCommand::Kind::Clear)
            clearColor = list[i++].color;
        const bool single = list.size() == i + 1 && list[i].kind == DrawCommand::Kind::Polygon && list[i].opaque &&
                            list[i].textured && list[i].texture != nullptr && !list[i].gradient &&
                            list[i].color == 0xFFFFFFFFu;
        if (single) {
            const DrawCommand& c = list[i];
            // The rectangle the quad covers, unclipped.
            int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
            for (int v = 0; v < c.vertexCount; ++v) {
                minX = std::min(minX, c.vx[v]);
                maxX = std::max(maxX, c.vx[v]);
                minY = std::min(minY, c.vy[v]);
                maxY = std::max(maxY, c.vy[v]);
            }
            const Rect dest{static_cast<int>((minX + 255) / 256), static_cast<int>((minY + 255) / 256),
                            static_cast<int>((maxX + 255) / 256), static_cast<int>((maxY + 255) / 256)};
            return m_presenter->Show(*c.texture, dest, clearColor);
        }
        std::vector<DrawCommand> again(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        pipeline.Record(m_backBuffer, again);
    }
    pipeline.FlushAll();
    return m_presenter->Show(*m_backBuffer, Rect{0, 0, m_backBuffer->Width(), m_backBuffer->Height()}, 0);
}

GfxResult RasterDevice::TestCooperativeLevel() const
{
    if (m_lost)
        return GfxResult::DeviceNotReset; // SDL gives the display back at once
    return GfxResult::Ok;
}

GfxResult RasterDevice::Reset(const PresentParameters& params)
{
    RasterPipeline& pipeline = Pipeline(m_queue);
    pipeline.FlushAll();
    pipeline.ForgetHistory();
    m_params = params;
    if (m_presenter != nullptr) {
        m_presenter->SetFullscreen(!params.windowed, params.backBufferWidth, params.backBufferHeight);
        m_presenter->Invalidate();
    }
    int w = params.backBufferWidth, h = params.backBufferHeight;
    int ow = 0, oh = 0;
    // Only a window's output can differ from what was asked; an off-screen
    // device takes the asked size (its old back buffer is not the output).
    if (m_presenter != nullptr && GetOutputSize(ow, oh) && ow > 0 && oh > 0) {
        w = ow;
        h = oh;
    }
    TexturePtr back;
    const GfxResult r = CreateTexture(std::max(w, 1), std::max(h, 1), UsageRenderTarget, PixelFormat::X8R8G8B8,
                                      Pool::Default, back);
    if (r != GfxResult::Ok)
        return r;
    m_backBuffer = std::move(back);
    m_renderTarget = m_backBuffer;
    m_states->pipeline.viewport = {0, 0, static_cast<uint32_t>(m_backBuffer->Width()),
                                   static_cast<uint32_t>(m_backBuffer->Height()), 0.0f, 1.0f};
    m_lost = false;
    return GfxResult::Ok;
}

void RasterDevice::NotifyDeviceLost()
{
    m_lost = true;
    if (m_presenter != nullptr)
        m_presenter->Invalidate();
}

void RasterDevice::Flush() { Pipeline(m_queue).FlushAll(); }
void RasterDevice::ForgetFrames() { Pipeline(m_queue).ForgetHistory(); }
int64_t RasterDevice::LastRecomposedPixels() const { return Pipeline(m_queue).LastRecomposedPixels(); }

void RasterDevice::SetThreadCount(int count) { Pipeline(m_queue).SetThreadCount(count); }
int RasterDevice::GetThreadCount() const { return Pipeline(m_queue).GetThreadCount(); }

bool RasterDevice::GetOutputSize(int& width, int& height) const
{
    if (m_presenter != nullptr)
        return m_presenter->OutputSize(width, height);
    width = m_backBuffer != nullptr ? m_backBuffer->Width() : 0;
    height = m_backBuffer != nullptr ? m_backBuffer->Height() : 0;
    return m_backBuffer != nullptr;
}

} // namespace Platform
