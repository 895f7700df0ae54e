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

#include <memory>
#include <vector>

#include "bench/BenchPictures.h"
#include "bench/BenchReport.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "platform/Presenter.h"

namespace {

constexpr int kW = 1024;
constexpr int kH = 576;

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
        return Bench::Textured(*boards, w, h, f);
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
        first = Textured(64, 64, [](int x, int y) { return 0xFF000000u | Bench::Hash(static_cast<uint32_t>(x * 64 + y)); });
        first->x = 20;
        first->y = 20;
        list.push_back(first);
        list.push_back(Textured(kW, kH, Bench::BackgroundPixel));
        for (int i = 0; i < 3; ++i) {
            auto* c = Textured(400, 576, Bench::CharacterPixel);
            c->x = static_cast<float>(12 + i * 306);
            list.push_back(c);
        }
        auto* box = Textured(1000, 200, Bench::WindowPixel);
        box->x = 12;
        box->y = 370;
        list.push_back(box);
        // 200 letters in the engine's letter cells, 28 to a line.
        for (int i = 0; i < 200; ++i) {
            auto* l = Textured(34, 48, Bench::GlyphPixel);
            l->x = static_cast<float>(36 + (i % 28) * 34);
            l->y = static_cast<float>(100 + (i / 28) * 56);
            list.push_back(l);
        }
        last = Textured(64, 64, [](int x, int y) { return 0xFF000000u | Bench::Hash(static_cast<uint32_t>(y * 64 + x + 7)); });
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

// Each figure makes its scene and lets it go at its end, so that no device,
// window or thread of one figure is left behind for the next.
void FrameTypical(benchmark::State& state)
{
    PresentedScene s;
    // One frame untimed: the pictures' first draw comes before the frames
    // that are measured.
    s.Frame();
    for (auto _ : state) {
        s.graphics->GetDevice()->ForgetFrames(); // every frame composed and shown in full
        s.Frame();
    }
}
BENCHMARK(FrameTypical)->Name("frame.typical.ms")->Unit(benchmark::kMillisecond)->UseRealTime();

void FrameStill(benchmark::State& state)
{
    PresentedScene s;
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
    PresentedScene s;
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
