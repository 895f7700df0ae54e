#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/RasterTexture.h"
#include "platform/RasterThreadPool.h"
#include "platform/RasterTypes.h"
#include "platform/RasterVertexBuffer.h"

struct SDL_Window;

namespace Platform {

class RasterQueue;
class Presenter;
struct DrawCommand;

struct PresentParameters {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    bool windowed = true;
};

// The drawing device: a software rasterizer with the behaviour of the
// Direct3D 9 fixed-function pipeline as the engine uses it.
//
// - States persist between draws until changed; nothing is reset by a draw.
// - Pixel centres lie on integer coordinates; triangles follow the top-left
//   fill rule, so two triangles sharing an edge never both draw a pixel.
// - Sampler 0 wraps (the addressing mode is never changed by the engine).
// - Draws are recorded and executed later, in order, as if each had run when
//   it was called: a lock of a texture, a capture, a render-target switch and
//   a present first make every pending draw take effect.
// - The result of a frame is the same bytes whatever the thread count or the
//   instruction set chosen at run time.
//
// All calls come from one thread at a time (the main thread); the only other
// thread that may touch the device's textures locks them (a movie frame).
class RasterDevice {
public:
    // window may be null: the device then draws off screen only, and Present
    // succeeds without showing anything (tests, a headless run).
    RasterDevice(SDL_Window* window, const PresentParameters& params);
    ~RasterDevice();
    RasterDevice(const RasterDevice&) = delete;
    RasterDevice& operator=(const RasterDevice&) = delete;

    // The desktop mode of the display that holds the window (display 0
    // without one; zero sizes when there is no display at all).
    static DisplayMode DesktopMode(SDL_Window* window = nullptr);

    // Resources. A texture creation with a size of 0 or less, or larger than
    // the device's limit, fails with InvalidCall; an allocation failure gives
    // OutOfMemory.
    GfxResult CreateTexture(int width, int height, uint32_t usage, PixelFormat format, Pool pool, TexturePtr& out);
    GfxResult CreateVertexBuffer(size_t vertexCount, VertexBufferPtr& out);
    static constexpr int kMaxTextureSize = 16384;

    // Render targets. Setting one resets the viewport to its size. A null
    // target means the back buffer.
    TexturePtr GetRenderTarget() const;
    GfxResult SetRenderTarget(const TexturePtr& target);
    TexturePtr GetBackBuffer() const;
    // Copies a render target into a system-memory texture of the same size.
    GfxResult GetRenderTargetData(const TexturePtr& renderTarget, const TexturePtr& dest);

    // Render and sampler states.
    void SetAlphaBlendEnable(bool enable);
    void SetBlendOp(BlendOp op);
    void SetSrcBlend(BlendFactor factor);
    void SetDestBlend(BlendFactor factor);
    void SetCullMode(CullMode mode);
    void SetSamplerFilter(TextureFilter minFilter, TextureFilter magFilter);
    void SetTexture(const TexturePtr& texture);
    void SetColorOp(StageOp op);
    void SetAlphaOp(StageOp op);
    void SetTransform(TransformKind kind, const Matrix4& matrix);
    Matrix4 GetTransform(TransformKind kind) const;
    GfxResult SetViewport(const Viewport& viewport);
    Viewport GetViewport() const;
    void SetStreamSource(const VertexBufferPtr& buffer);

    // Drawing. Triangle strips only.
    GfxResult DrawPrimitive(int startVertex, int primitiveCount);
    GfxResult DrawPrimitiveUP(const RasterVertex* vertices, int primitiveCount);
    // Clears the viewport of the current render target to the colour.
    GfxResult Clear(uint32_t color);
    GfxResult BeginScene();
    GfxResult EndScene();

    // Composes the back buffer where its draws changed and shows what changed
    // (nothing when nothing did).
    GfxResult Present();
    // DeviceLost while the display is unavailable, DeviceNotReset after it came
    // back and until Reset, Ok otherwise.
    GfxResult TestCooperativeLevel() const;
    GfxResult Reset(const PresentParameters& params);
    // The display's render targets or device were reset (SDL's
    // SDL_RENDER_TARGETS_RESET / SDL_RENDER_DEVICE_RESET events).
    void NotifyDeviceLost();
    const PresentParameters& GetPresentParameters() const { return m_params; }

    // Makes every pending draw take effect.
    void Flush();
    // Forgets the kept frames, so the next frame of every target is composed
    // in full (a reset does this too).
    void ForgetFrames();
    // Pixels recomposed by the last execution of pending draws.
    int64_t LastRecomposedPixels() const;
    // Draws at the start of the last execution's list that were copied from
    // the picture they gave before instead of drawn again.
    size_t LastDrawsKeptBeneath() const;

    // Threads used for large passes (1 = the calling thread alone).
    void SetThreadCount(int count);
    int GetThreadCount() const;
    // The bands' wall time since the last call, and their threads (see
    // RasterThreadPool), for benchmarks.
    RasterThreadPool::Timings TakeBandTimings();
    std::vector<pid_t> BandThreadIds();

    // The window's drawable size in pixels (the back buffer's size).
    bool GetOutputSize(int& width, int& height) const;
    // Presents made so far (0 without a window).
    int64_t PresentCount() const;

private:
    struct States;
    GfxResult RecordStrip(const RasterVertex* vertices, int vertexCount);
    void ComposeBackBuffer(std::vector<DrawCommand>& list);
    void Record(std::vector<DrawCommand>& commands);
    void RecordOnBackBuffer(std::vector<DrawCommand>& commands);

    std::shared_ptr<RasterQueue> m_queue;
    std::unique_ptr<States> m_states;
    std::unique_ptr<Presenter> m_presenter;
    PresentParameters m_params;
    TexturePtr m_backBuffer;
    TexturePtr m_renderTarget;
    VertexBufferPtr m_stream;
    bool m_lost = false;
    bool m_needsReset = false;
    bool m_inScene = false;
};

} // namespace Platform
