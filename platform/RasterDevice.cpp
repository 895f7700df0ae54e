#include "platform/RasterDevice.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <SDL.h>

#include "platform/DamageRegion.h"
#include "platform/Presenter.h"
#include "platform/RasterPipeline.h"
#include "platform/RasterSetup.h"
#include "platform/SparePixels.h"

namespace Platform {

struct RasterDevice::States {
    PipelineState pipeline;
    std::vector<DrawCommand> scratch;
    // The back buffer's last composed list, to compare the next one with.
    struct Kept {
        bool valid = false;
        std::vector<DrawCommand> list;
    } kept;
    std::vector<DrawCommand> presentList, overBefore, overAfter;
    // The back buffer's full clear, held until the present.
    std::vector<DrawCommand> deferred;
    std::vector<Rect> rects;
    DamageRegion region;
    // The picture the window was last shown in place of the back buffer,
    // which then owes its pixels (null when the back buffer was shown).
    TexturePtr straight;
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
    // The thread that makes the device draws its frames: its large pictures
    // are the ones given pages made ahead.
    SparePixels::Get().SetFrameThread();
    SparePixels::Get().SetScreenBytes(static_cast<size_t>(std::max(params.backBufferWidth, 1)) *
                                      static_cast<size_t>(std::max(params.backBufferHeight, 1)) * 4);
    if (window != nullptr) {
        m_presenter = std::make_unique<Presenter>(window);
        if (!m_presenter->IsValid())
            m_presenter.reset();
    }
    CreateTexture(std::max(params.backBufferWidth, 1), std::max(params.backBufferHeight, 1), UsageRenderTarget,
                  PixelFormat::X8R8G8B8, Pool::Default, m_backBuffer);
    m_renderTarget = m_backBuffer;
    if (m_backBuffer != nullptr) {
        // The first frame composes the whole back buffer.
        m_backBuffer->PrepareWholeWrite();
        m_states->pipeline.viewport = {0, 0, static_cast<uint32_t>(m_backBuffer->Width()),
                                       static_cast<uint32_t>(m_backBuffer->Height()), 0.0f, 1.0f};
    }
}

RasterDevice::~RasterDevice()
{
    Pipeline(m_queue).FlushAll();
    // Whoever still holds the back buffer reads the last frame in it.
    if (m_backBuffer != nullptr)
        Pipeline(m_queue).FlushFor(m_backBuffer.get());
}

DisplayMode RasterDevice::DesktopMode(SDL_Window* window)
{
    DisplayMode mode;
    if (!Displays::Desktop(Displays::DisplayOf(window), mode))
        mode = DisplayMode{0, 0, 32};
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
    if (t != m_renderTarget) {
        RasterPipeline& pipeline = Pipeline(m_queue);
        if (m_renderTarget == m_backBuffer && m_backBuffer != nullptr) {
            // The frame's clear of the back buffer waits for the present,
            // which redraws only what changed: executed now it would
            // repaint the whole back buffer every frame.
            std::vector<DrawCommand>& pending = m_states->scratch;
            if (pipeline.TakePending(m_backBuffer.get(), pending)) {
                if (pending.size() == 1 && pending[0].ClearsAll(*m_backBuffer))
                    m_states->deferred.swap(pending);
                else if (!pending.empty())
                    RecordOnBackBuffer(pending);
            }
        }
        pipeline.FlushAll();
    }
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
        Record(commands);
    return GfxResult::Ok;
}

void RasterDevice::Record(std::vector<DrawCommand>& commands)
{
    if (m_renderTarget == m_backBuffer && m_backBuffer != nullptr)
        RecordOnBackBuffer(commands);
    else
        Pipeline(m_queue).Record(m_renderTarget, commands);
}

void RasterDevice::RecordOnBackBuffer(std::vector<DrawCommand>& commands)
{
    std::vector<DrawCommand>& deferred = m_states->deferred;
    if (!deferred.empty()) {
        // A new full clear makes the one held back pointless.
        if (!(commands.size() > 0 && commands[0].ClearsAll(*m_backBuffer)))
            Pipeline(m_queue).Record(m_backBuffer, deferred);
        deferred.clear();
    }
    Pipeline(m_queue).Record(m_backBuffer, commands);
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
    Record(commands);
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

namespace {

// The one picture the usual frame puts onto the cleared back buffer: the
// screen, an axis-aligned quad sampling a whole texture.
bool IsPlacedPicture(const DrawCommand& c)
{
    return c.kind == DrawCommand::Kind::Polygon && c.textured && c.texture != nullptr && c.axisAligned &&
           !c.gradient && c.u.cy == 0 && c.v.cx == 0 && c.u.cx > 0 && c.v.cy > 0;
}

// The same draw but for its texture's content.
bool SamePlacement(const DrawCommand& a, const DrawCommand& b)
{
    DrawCommand copy = b;
    copy.textureChange = a.textureChange;
    copy.texture.reset();
    return a.textureSerial == b.textureSerial && a.SameAs(copy);
}

// The placed picture is the whole back buffer as it is: one texel per pixel,
// each pixel on its own texel (on its centre when filtered), opaque, untinted,
// over every pixel. The back buffer would hold the texels with their fourth
// byte set, so the window can be shown the picture itself.
bool CopiesWhole(const DrawCommand& c, const RasterTexture& target)
{
    const Rect all{0, 0, target.Width(), target.Height()};
    if (!IsPlacedPicture(c) || !c.textureOpaqueFormat || !c.opaque || !c.opaqueRect.Contains(all) ||
        c.colorFromDiffuseOnly || c.alphaFromDiffuseOnly || c.color != 0xFFFFFFFFu ||
        (c.blend != BlendKind::AlphaOver && c.blend != BlendKind::Replace) || c.texture->Width() != all.right ||
        c.texture->Height() != all.bottom || c.u.cx != 65536 || c.v.cy != 65536)
        return false;
    const bool linear = c.filter == TextureFilter::Linear;
    auto onTexel = [linear](int64_t c0) {
        return linear ? c0 - kLinearBias >= 0 && c0 - kLinearBias < 256 : c0 >= 0 && c0 < 65536;
    };
    return onTexel(c.u.c0) && onTexel(c.v.c0);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Pixels of the target that sample texels [from, to) of one axis, given the
// plane texel(x) x 65536 = c0 + c x: a pixel reaches one texel either side
// (linear filtering), and one more pixel of margin absorbs rounding.
void PixelSpan(int64_t c0, int64_t c, int from, int to, int& first, int& last)
{
    first = static_cast<int>(FloorDiv((static_cast<int64_t>(from) - 1) * 65536 - c0, c)) - 1;
    last = static_cast<int>(FloorDiv((static_cast<int64_t>(to) + 1) * 65536 - c0 + c - 1, c)) + 1;
}

} // namespace

void RasterDevice::ComposeBackBuffer(std::vector<DrawCommand>& list)
{
    RasterPipeline& pipeline = Pipeline(m_queue);
    States::Kept& kept = m_states->kept;
    const int w = m_backBuffer->Width(), h = m_backBuffer->Height();
    const bool shape = list.size() >= 2 && list[0].ClearsAll(*m_backBuffer) && IsPlacedPicture(list[1]);
    if (!shape) {
        // Anything else is the pipeline's general case (which pays what the
        // back buffer owes first, unless the list clears it all).
        m_states->straight.reset();
        kept.valid = false;
        pipeline.Record(m_backBuffer, list);
        pipeline.FlushAll();
        return;
    }
    // What changed: the placed picture's own damage carried through its
    // placement, and the draws over it (the designed cursor) by their lists.
    RasterTexture& picture = *list[1].texture;
    std::vector<Rect>& rects = m_states->rects;
    picture.TakeDamage(rects);
    const bool same = kept.valid && kept.list.size() >= 2 && kept.list[0].color == list[0].color &&
                      SamePlacement(kept.list[1], list[1]);
    if (list.size() == 2 && CopiesWhole(list[1], *m_backBuffer)) {
        // The back buffer would only be a copy of the picture (the screen
        // at the window's size, nothing over it): the window is shown the
        // picture's changed rows, and the back buffer is drawn only if
        // something reads it before the next frame draws it anew. On the
        // heaviest frames, where the whole screen changes, the copy cost as
        // much as a sixth of the frame.
        pipeline.FlushAll();
        pipeline.Owe(m_backBuffer, list);
        if (!same)
            rects.assign(1, Rect{0, 0, w, h});
        m_states->straight = list[1].texture;
        kept.list.swap(list);
        kept.valid = true;
        return;
    }
    m_states->straight.reset();
    DamageRegion& region = m_states->region;
    region.SetBounds(w, h);
    // A back buffer that owes its pixels is drawn whole.
    if (pipeline.Forgive(m_backBuffer.get()) || !same) {
        region.AddAll();
    } else {
        const DrawCommand& c = list[1];
        const int tw = picture.Width(), th = picture.Height();
        for (const Rect& t : rects) {
            // The sampler wraps: a pixel at one edge also reads the other, so
            // a change touching an edge shows at the opposite one (and in
            // the opposite corner) too.
            std::pair<int, int> xs[3] = {{t.left, t.right}}, ys[3] = {{t.top, t.bottom}};
            int nx = 1, ny = 1;
            if (t.left <= 0)
                xs[nx++] = {tw - 1, tw};
            if (t.right >= tw)
                xs[nx++] = {0, 1};
            if (t.top <= 0)
                ys[ny++] = {th - 1, th};
            if (t.bottom >= th)
                ys[ny++] = {0, 1};
            for (int i = 0; i < nx; ++i)
                for (int j = 0; j < ny; ++j) {
                    Rect r;
                    PixelSpan(c.u.c0, c.u.cx, xs[i].first, xs[i].second, r.left, r.right);
                    PixelSpan(c.v.c0, c.v.cy, ys[j].first, ys[j].second, r.top, r.bottom);
                    region.Add(r);
                }
        }
        std::vector<DrawCommand>& before = m_states->overBefore;
        std::vector<DrawCommand>& after = m_states->overAfter;
        before.assign(kept.list.begin() + 2, kept.list.end());
        after.assign(list.begin() + 2, list.end());
        pipeline.DamageBetween(before, after, w, h, rects);
        for (const Rect& r : rects)
            region.Add(r);
    }
    region.Take(rects);
    pipeline.ExecuteWithin(m_backBuffer, list, rects);
    kept.list.swap(list);
    kept.valid = true;
}

GfxResult RasterDevice::Present()
{
    if (m_lost)
        return GfxResult::DeviceLost;
    RasterPipeline& pipeline = Pipeline(m_queue);
    if (m_backBuffer == nullptr) {
        pipeline.FlushAll();
        return GfxResult::Ok;
    }
    // The back buffer is composed here, redrawing only what changed, and the
    // presenter shows only what was redrawn.
    std::vector<DrawCommand>& list = m_states->presentList;
    list.clear();
    list.swap(m_states->deferred);
    std::vector<DrawCommand>& pending = m_states->scratch;
    if (pipeline.TakePending(m_backBuffer.get(), pending))
        list.insert(list.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
    pending.clear();
    if (!list.empty()) {
        ComposeBackBuffer(list);
    } else {
        pipeline.FlushAll();
        m_states->rects.clear();
    }
    list.clear();
    if (m_presenter == nullptr)
        return GfxResult::Ok;
    if (m_states->straight != nullptr)
        return m_presenter->ShowOpaque(*m_states->straight, m_states->rects);
    return m_presenter->Show(*m_backBuffer);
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
    ForgetFrames();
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
    // The old back buffer is drawn for whoever still holds it; the window is
    // shown the new one.
    pipeline.FlushFor(m_backBuffer.get());
    m_states->straight.reset();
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

void RasterDevice::Flush()
{
    if (!m_states->deferred.empty()) {
        Pipeline(m_queue).Record(m_backBuffer, m_states->deferred);
        m_states->deferred.clear();
    }
    Pipeline(m_queue).FlushAll();
}

void RasterDevice::ForgetFrames()
{
    Pipeline(m_queue).ForgetHistory();
    m_states->kept.valid = false;
    m_states->kept.list.clear();
    m_states->deferred.clear();
}
int64_t RasterDevice::LastRecomposedPixels() const { return Pipeline(m_queue).LastRecomposedPixels(); }
size_t RasterDevice::LastDrawsKeptBeneath() const { return Pipeline(m_queue).LastDrawsKeptBeneath(); }

void RasterDevice::SetThreadCount(int count) { Pipeline(m_queue).SetThreadCount(count); }
int RasterDevice::GetThreadCount() const { return Pipeline(m_queue).GetThreadCount(); }
RasterThreadPool::Timings RasterDevice::TakeBandTimings() { return Pipeline(m_queue).TakeBandTimings(); }
std::vector<pid_t> RasterDevice::BandThreadIds() { return Pipeline(m_queue).BandThreadIds(); }

int64_t RasterDevice::PresentCount() const { return m_presenter != nullptr ? m_presenter->PresentCount() : 0; }

bool RasterDevice::GetOutputSize(int& width, int& height) const
{
    if (m_presenter != nullptr)
        return m_presenter->OutputSize(width, height);
    width = m_backBuffer != nullptr ? m_backBuffer->Width() : 0;
    height = m_backBuffer != nullptr ? m_backBuffer->Height() : 0;
    return m_backBuffer != nullptr;
}

} // namespace Platform
