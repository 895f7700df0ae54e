#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "objects/DecorativeText.h"
#include "platform/GlyphRasterizer.h"
#include "util/Cp932.h"

namespace {

// Distinct letters, so that nothing above FreeType's own face cache helps.
char32_t NthKanji(size_t n)
{
    return static_cast<char32_t>(0x4E00 + (n * 7919) % 0x5000);
}

} // namespace

// A body letter as a message window draws it (22 px em, 34 x 48 cell, shadow
// and outline), rasterised from the outline every time: what a page of new
// text costs before the letter cache has seen it.
static void RasteriseCold(benchmark::State& state)
{
    Platform::GlyphRasterizer& rasterizer = Platform::GlyphRasterizer::Get();
    Platform::GlyphRequest request;
    request.face = "メイリオ";
    request.emPixels = 22;
    request.cellWidth = 34;
    request.cellHeight = 48;
    request.fore = 0xFFFFFF;
    request.shadow = 0x000000;
    request.line = 0x402020;
    size_t n = 0;
    rasterizer.Render(request); // faces opened outside the timing
    for (auto _ : state) {
        request.text = std::u32string(1, NthKanji(n++));
        benchmark::DoNotOptimize(rasterizer.Render(request));
    }
    state.counters["text.rasterise_cold.letters_per_s|letters/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RasteriseCold)->Name("text.rasterise_cold.us")->Unit(benchmark::kMicrosecond);

namespace {

// The headless device a page is drawn with.
struct PageRig {
    PageRig()
    {
        graphics.Initialize(nullptr, 1024, 576);
        camera.SetScreen(1024, 576);
        for (int i = 0; i < 200; ++i) {
            std::string letter;
            Utility::AppendUtf8(letter, NthKanji(static_cast<size_t>(i % 120)));
            letters.push_back(letter);
        }
    }
    // A page as the scenario writes it: 10 lines of 20 letters.
    void Layout(Objects::DecorativeText& body) const
    {
        body.Clear();
        for (int i = 0; i < 200; ++i) {
            if (i > 0 && i % 20 == 0)
                body.NewLine();
            body.AppendLetter(letters[static_cast<size_t>(i)], body.fontSpec, 0xFFFFFFFF, 1, 1, 0xFFFFFF, 0, 0x203048);
        }
        body.RevealAll();
    }
    void Draw(Objects::DecorativeText& body)
    {
        Platform::RasterDevice* device = graphics.GetDevice();
        graphics.GetScreen()->BeginDraw(device);
        camera.Apply();
        body.Draw();
        graphics.GetScreen()->EndDraw(device);
        // Reading a pixel waits for the queued drawing to finish; read-only,
        // so the lock does not count as a change of the picture (which would
        // make every frame a full redraw).
        Platform::LockedRect r;
        if (graphics.GetScreen()->GetRenderTarget()->LockRect(r, nullptr, Platform::RasterTexture::LockReadOnly) ==
            Platform::GfxResult::Ok)
            graphics.GetScreen()->GetRenderTarget()->UnlockRect();
    }

    Drawing::DirectXGraphics graphics;
    Drawing::TextureBoardManager boards;
    Drawing::Camera camera;
    std::vector<std::string> letters;
};

} // namespace

// Laying out a page whose letters are all in the cache: no rasterisation,
// only cells, boards and positions.
static void PageLayoutCached(benchmark::State& state)
{
    PageRig rig;
    Objects::DecorativeText body;
    body.Initialize();
    rig.Layout(body); // fills the cache
    const uint64_t rendered = Platform::GlyphRasterizer::Get().RenderCount();
    for (auto _ : state)
        rig.Layout(body);
    if (Platform::GlyphRasterizer::Get().RenderCount() != rendered)
        state.SkipWithError("a cached page was rasterised again");
    body.Finalize();
}
BENCHMARK(PageLayoutCached)->Name("text.page200_layout_cached.us")->Unit(benchmark::kMicrosecond);

// Drawing that page: 200 textured quads into the off-screen screen.
static void PageDrawCached(benchmark::State& state)
{
    PageRig rig;
    Objects::DecorativeText body;
    body.Initialize();
    body.x = 64;
    body.y = 100;
    rig.Layout(body);
    for (auto _ : state)
        rig.Draw(body);
    body.Finalize();
}
BENCHMARK(PageDrawCached)->Name("text.page200_draw.us")->Unit(benchmark::kMicrosecond);
