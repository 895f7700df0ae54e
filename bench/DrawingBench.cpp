// The drawing hot path: composing frames into the off-screen screen at the
// game size. Figures: frame.heavy4.ms (four threads; the typical and still
// frames through the present are in FrameBench.cpp),
// blend.alpha_over.ratio_vs_pixman (our speed over pixman's on the same
// axis-aligned alpha-over composite; higher is better).
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchPictures.h"
#include "bench/BenchReport.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"

namespace {

constexpr int kW = 1024;
constexpr int kH = 576;

// The scenes of the figures, with pictures like a game's: an opaque
// background, characters that are opaque inside and clear outside with a
// soft edge, a see-through window, letters with antialiased strokes.
struct Scenes {
    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Drawing::TextureBoardManager> manager;
    Drawing::Camera camera;
    Drawing::TextureBoard* background = nullptr;
    std::vector<Drawing::TextureBoard*> characters;
    Drawing::TextureBoard* window = nullptr;
    std::vector<Drawing::TextureBoard*> letters;
    std::vector<Drawing::TextureBoard*> layers; // heavy: 3 additive, 1 reverse subtract
    std::vector<Drawing::TextureBoard*> spinners;

    template <class F>
    Drawing::TextureBoard* Textured(int w, int h, F f)
    {
        return Bench::Textured(*manager, w, h, f);
    }

    Scenes()
    {
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        graphics->Initialize(nullptr, kW, kH);
        manager = std::make_unique<Drawing::TextureBoardManager>();
        camera.SetScreen(kW, kH);
        background = Textured(kW, kH, Bench::BackgroundPixel);
        for (int i = 0; i < 3; ++i) {
            auto* c = Textured(400, 576, Bench::CharacterPixel);
            c->x = 12 + i * 306;
            characters.push_back(c);
        }
        window = Textured(1000, 200, Bench::WindowPixel);
        window->x = 12;
        window->y = 370;
        for (int i = 0; i < 200; ++i) {
            auto* l = Textured(24, 24, Bench::GlyphPixel);
            l->x = 40 + (i % 40) * 24;
            l->y = 390 + (i / 40) * 34;
            letters.push_back(l);
        }
        for (int i = 0; i < 4; ++i) {
            auto* layer = Textured(kW, kH, [i](int x, int y) {
                return (Bench::Hash(static_cast<uint32_t>(x + y * kW + i)) & 0x7F000000u) | (0x203040u << i);
            });
            layer->blendMode = i < 3 ? 1 : 2;
            layers.push_back(layer);
        }
        for (int i = 0; i < 4; ++i) {
            auto* s = Textured(256, 256, [](int x, int y) { return 0xC0000000u | (Bench::Hash(static_cast<uint32_t>(x * 256 + y)) & 0xFFFFFF); });
            s->x = 100 + i * 220;
            s->y = 150;
            s->rotationZ = 0.3f + i * 0.4f;
            s->scale = 1.3f;
            spinners.push_back(s);
        }
    }

    void Begin()
    {
        graphics->GetScreen()->BeginDraw(graphics->GetDevice());
        camera.Apply();
    }
    void End()
    {
        graphics->GetScreen()->EndDraw(graphics->GetDevice());
    }
    void Typical()
    {
        Begin();
        background->Draw();
        for (auto* c : characters)
            c->Draw();
        window->Draw();
        for (auto* l : letters)
            l->Draw();
        End();
    }
    void Heavy()
    {
        Begin();
        background->Draw();
        for (auto* c : characters)
            c->Draw();
        for (auto* l : layers)
            l->Draw();
        for (auto* s : spinners)
            s->Draw();
        End();
    }
};

// Each figure makes its scenes and lets them go at its end, so that no
// device, thread or picture of one figure is left behind for the next.
void HeavyFrames(Scenes& s, benchmark::State& state, int threads)
{
    s.graphics->GetDevice()->SetThreadCount(threads);
    // One frame untimed: the pictures' first draw, like a game's, comes
    // before the frames that are measured.
    s.Heavy();
    for (auto _ : state) {
        s.graphics->GetDevice()->ForgetFrames();
        s.Heavy();
    }
}

void FrameHeavy4(benchmark::State& state)
{
    Scenes s;
    HeavyFrames(s, state, 4);
    const double pixels = 5.0 * kW * kH + 3 * 400 * 576 + 4 * 256 * 256 * 1.69;
    state.counters["frame.heavy4.mpx_s|Mpx/s"] =
        benchmark::Counter(pixels * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(FrameHeavy4)->Name("frame.heavy4.ms")->Unit(benchmark::kMillisecond)->UseRealTime();

// The heavy frame on one thread, as the game drew before it chose a thread
// count from the machine.
void FrameHeavy(benchmark::State& state)
{
    Scenes s;
    HeavyFrames(s, state, 1);
}
BENCHMARK(FrameHeavy)->Name("frame.heavy.ms")->Unit(benchmark::kMillisecond)->UseRealTime();

// The axis-aligned alpha-over composite (background, three characters, the
// window) by our device and by pixman, timed in the same run.
double TimeOurs(Scenes& s, int rounds)
{
    s.graphics->GetDevice()->SetThreadCount(1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        s.graphics->GetDevice()->ForgetFrames();
        s.Begin();
        s.background->Draw();
        for (auto* c : s.characters)
            c->Draw();
        s.window->Draw();
        s.End();
        s.graphics->GetDevice()->Flush();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

std::vector<uint32_t> Premultiplied(const Drawing::TextureBoard* b)
{
    const Platform::TexturePtr& t = b->texture->GetDeviceTexture();
    std::vector<uint32_t> out(static_cast<size_t>(t->Width()) * t->Height());
    for (size_t i = 0; i < out.size(); ++i) {
        const uint32_t p = t->Pixels()[i], a = p >> 24;
        uint32_t q = a << 24;
        for (int sh = 0; sh < 24; sh += 8)
            q |= (((p >> sh) & 0xFF) * a + 127) / 255 << sh;
        out[i] = q;
    }
    return out;
}

double TimePixman(Scenes& s, int rounds)
{
    std::vector<uint32_t> dst(static_cast<size_t>(kW) * kH);
    std::vector<uint32_t> bg = Premultiplied(s.background);
    std::vector<std::vector<uint32_t>> chars;
    for (auto* c : s.characters)
        chars.push_back(Premultiplied(c));
    std::vector<uint32_t> win = Premultiplied(s.window);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
    pixman_image_t* b = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, bg.data(), kW * 4);
    std::vector<pixman_image_t*> c;
    for (auto& v : chars)
        c.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, 400, 576, v.data(), 400 * 4));
    pixman_image_t* w = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1000, 200, win.data(), 1000 * 4);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        pixman_image_composite32(PIXMAN_OP_SRC, b, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
        for (size_t k = 0; k < c.size(); ++k)
            pixman_image_composite32(PIXMAN_OP_OVER, c[k], nullptr, d, 0, 0, 0, 0, s.characters[k]->x, 0, 400, 576);
        pixman_image_composite32(PIXMAN_OP_OVER, w, nullptr, d, 0, 0, 0, 0, 12, 370, 1000, 200);
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    for (auto* img : c)
        pixman_image_unref(img);
    pixman_image_unref(w);
    pixman_image_unref(b);
    pixman_image_unref(d);
    benchmark::DoNotOptimize(dst.data());
    return t;
}

void AlphaOverVsPixman(benchmark::State& state)
{
    Scenes s;
    for (auto _ : state)
        Bench::Compare("blend.alpha_over", "pixman", [&](int rounds) { return TimeOurs(s, rounds); },
                       [&](int rounds) { return TimePixman(s, rounds); });
}
BENCHMARK(AlphaOverVsPixman)->Name("blend.alpha_over.compare.ms")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
