#include <benchmark/benchmark.h>

#include <string>

#include "platform/GlyphRasterizer.h"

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
