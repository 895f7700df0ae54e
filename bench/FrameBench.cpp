// The frame the program really draws, through the present: the boards of a
// typical scene drawn into the screen, the screen placed on the back buffer,
// the changed rectangles copied to a window's surface and presented (SDL's
// dummy video driver, so the figures do not depend on a display server).
// Figures:
// - frame.typical.ms: every frame composed and shown in full (one thread),
//   with letters in the engine's real 34 x 48 cells;
// - frame.still.ms: the same scene unchanged;
// - frame.damage.px: pixels the screen redraws when two 64 x 64 pictures at
//   the two ends of the draw list change.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchReport.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "platform/Presenter.h"

namespace {

constexpr int kW = 1024;
constexpr int kH = 576;

uint32_t Mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return x;
}

struct PresentedScene {
    SDL_Window* window = nullptr;
    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Drawing::TextureBoardManager> boards;
    Drawing::Camera camera;
    std::vector<Drawing::TextureBoard*> list; // in drawing order
    Drawing::TextureBoard* first = nullptr;   // the two 64 x 64 pictures at the ends
    Drawing::TextureBoard* last = nullptr;

    template <class F>
    Drawing::TextureBoard* Textured(int w, int h, F f)
    {
        Drawing::TextureBoard* b = boards->CreateBoardWithBlankTexture(w, h, w, h);
        Platform::LockedRect r;
        b->texture->GetDeviceTexture()->LockRect(r);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch)[x] = f(x, y);
        b->texture->GetDeviceTexture()->UnlockRect();
        return b;
    }

    PresentedScene()
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        graphics->Initialize(window, kW, kH);
        graphics->Reset();
        graphics->GetDevice()->SetThreadCount(1);
        boards = std::make_unique<Drawing::TextureBoardManager>();
        camera.SetScreen(kW, kH);
        first = Textured(64, 64, [](int x, int y) { return 0xFF000000u | Mix(static_cast<uint32_t>(x * 64 + y)); });
        first->x = 20;
        first->y = 20;
        list.push_back(first);
        list.push_back(Textured(kW, kH, [](int x, int y) { return 0xFF000000u | (Mix(static_cast<uint32_t>(x * 7 + y)) & 0xFFFFFF); }));
        for (int i = 0; i < 3; ++i) {
            auto* c = Textured(400, 576, [](int x, int y) {
                const double dx = (x - 200) / 150.0, dy = (y - 330) / 260.0;
                const double d = std::sqrt(dx * dx + dy * dy);
                const int a = d < 0.95 ? 255 : d > 1.05 ? 0 : static_cast<int>((1.05 - d) * 2550);
                return static_cast<uint32_t>(a) << 24 | (Mix(static_cast<uint32_t>(x + y * 400)) & 0xFFFFFF);
            });
            c->x = static_cast<float>(12 + i * 306);
            list.push_back(c);
        }
        auto* window = Textured(1000, 200, [](int x, int y) { return 0xC0000000u | static_cast<uint32_t>(x ^ y) * 0x010101u; });
        window->x = 12;
        window->y = 370;
        list.push_back(window);
        // 200 letters in the engine's letter cells, 28 to a line.
        auto glyph = [](int x, int y) {
            const int stroke = (x * 3 + y * 5) % 11;
            const uint32_t a = stroke < 3 ? 255 : stroke < 5 ? 128 : 0;
            return a << 24 | 0xFFFFFF;
        };
        for (int i = 0; i < 200; ++i) {
            auto* l = Textured(34, 48, glyph);
            l->x = static_cast<float>(36 + (i % 28) * 34);
            l->y = static_cast<float>(100 + (i / 28) * 56);
            list.push_back(l);
        }
        last = Textured(64, 64, [](int x, int y) { return 0xFF000000u | Mix(static_cast<uint32_t>(y * 64 + x + 7)); });
        last->x = 930;
        last->y = 490;
        list.push_back(last);
    }
    ~PresentedScene()
    {
        boards.reset();
        graphics.reset();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // One frame as the scene manager draws it.
    void Frame()
    {
        Platform::RasterDevice* device = graphics->GetDevice();
        device->Clear(0);
        device->BeginScene();
        graphics->GetScreen()->BeginDraw(device);
        camera.Apply();
        for (auto* b : list)
            b->Draw();
        graphics->GetScreen()->EndDraw(device);
        graphics->GetScreen()->Present(device);
        device->EndScene();
        device->Present();
    }
};

PresentedScene& Shared()
{
    static PresentedScene scene;
    return scene;
}

void FrameTypical(benchmark::State& state)
{
    PresentedScene& s = Shared();
    for (auto _ : state) {
        s.graphics->GetDevice()->ForgetFrames(); // every frame composed and shown in full
        s.Frame();
    }
}
BENCHMARK(FrameTypical)->Name("frame.typical.ms")->Unit(benchmark::kMillisecond)->UseRealTime();

void FrameStill(benchmark::State& state)
{
    PresentedScene& s = Shared();
    s.Frame();
    s.Frame();
    const int64_t presents = s.graphics->GetDevice()->PresentCount();
    for (auto _ : state)
        s.Frame();
    if (s.graphics->GetDevice()->PresentCount() != presents)
        state.SkipWithError("an unchanged frame was presented again");
}
BENCHMARK(FrameStill)->Name("frame.still.ms")->Unit(benchmark::kMillisecond)->UseRealTime();

void FrameDamage(benchmark::State& state)
{
    PresentedScene& s = Shared();
    Platform::RasterDevice* device = s.graphics->GetDevice();
    int64_t pixels = 0;
    for (auto _ : state) {
        s.Frame();
        s.first->x += 3;
        s.last->quad->alpha = s.last->quad->alpha == 255 ? 200 : 255;
        // The screen's own redraw, before the present redraws the back buffer.
        Platform::RasterDevice* d = device;
        d->Clear(0);
        d->BeginScene();
        s.graphics->GetScreen()->BeginDraw(d);
        s.camera.Apply();
        for (auto* b : s.list)
            b->Draw();
        s.graphics->GetScreen()->EndDraw(d);
        pixels = d->LastRecomposedPixels();
        s.graphics->GetScreen()->Present(d);
        d->EndScene();
        d->Present();
    }
    Bench::Figure("frame.damage.px", static_cast<double>(pixels), "px");
}
BENCHMARK(FrameDamage)->Name("frame.damage.ms")->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
