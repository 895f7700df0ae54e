// The rasterizer's hardest single draws, on the device itself. Figures:
// raster.rotated.mpx_s (a rotated and scaled 256 x 256 picture, linear
// filtering; covered pixels per second), raster.rotated_point.mpx_s (the same
// with point sampling, as boards draw), raster.sample_linear.mpx_s (its linear
// sampler alone), blend.alpha_over_pure.ratio_vs_pixman
// (a full-screen layer whose every pixel needs blending, ours over pixman's).
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchReport.h"
#include "graphics/MatrixMath.h"
#include "platform/RasterDevice.h"
#include "platform/RasterKernels.h"

namespace {

using namespace Platform;

constexpr int kW = 1024;
constexpr int kH = 576;

// A device drawing into a game-size target with the engine's pixel camera.
struct Stage {
    std::unique_ptr<RasterDevice> device;
    TexturePtr target;

    Stage()
    {
        device = std::make_unique<RasterDevice>(nullptr, PresentParameters{kW, kH, true});
        device->CreateTexture(kW, kH, UsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default, target);
        device->SetRenderTarget(target);
        device->SetTransform(TransformKind::Projection, Drawing::MatrixOrthoOffCenterLH(0, kW, kH, 0, 0.0f, 1000.0f));
        device->SetTransform(TransformKind::View, Drawing::MatrixIdentity());
        device->SetAlphaBlendEnable(true);
        device->SetBlendOp(BlendOp::Add);
        device->SetSrcBlend(BlendFactor::SrcAlpha);
        device->SetDestBlend(BlendFactor::InvSrcAlpha);
        device->SetColorOp(StageOp::Modulate);
        device->SetAlphaOp(StageOp::Modulate);
        device->SetCullMode(CullMode::None);
        device->SetThreadCount(1);
        device->Clear(0xFF336699u);
        device->Flush();
    }

    // A picture of random pixels: colour from the generator, alpha by alpha().
    TexturePtr Picture(int w, int h, uint32_t (*alpha)(uint32_t random))
    {
        TexturePtr t;
        device->CreateTexture(w, h, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, t);
        LockedRect r;
        t->LockRect(r);
        std::mt19937 random(static_cast<uint32_t>(w * 7919 + h));
        for (int y = 0; y < h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch);
            for (int x = 0; x < w; ++x) {
                const uint32_t v = random();
                row[x] = alpha(v) << 24 | (v & 0xFFFFFF);
            }
        }
        t->UnlockRect();
        return t;
    }

    // A w x h quad centred at (cx, cy), turned by angle and scaled.
    void Quad(const TexturePtr& texture, float w, float h, float cx, float cy, float angle, float scale)
    {
        Matrix4 world = Drawing::MatrixIdentity();
        const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
        world.m[0][0] = c;
        world.m[0][1] = s;
        world.m[1][0] = -s;
        world.m[1][1] = c;
        world.m[3][0] = cx;
        world.m[3][1] = cy;
        device->SetTransform(TransformKind::World, world);
        device->SetTexture(texture);
        const float l = -w / 2, t = -h / 2, r = w / 2, b = h / 2;
        const RasterVertex v[4] = {{r, t, 0, 0xFFFFFFFFu, 1, 0},
                                   {r, b, 0, 0xFFFFFFFFu, 1, 1},
                                   {l, t, 0, 0xFFFFFFFFu, 0, 0},
                                   {l, b, 0, 0xFFFFFFFFu, 0, 1}};
        device->DrawPrimitiveUP(v, 2);
    }
};

// Every draw of the loop is executed in full: its list does not begin with a
// clear of the whole target, so nothing is kept from the draw before.
void Rotated(benchmark::State& state, TextureFilter filter, const char* counter)
{
    Stage b;
    const TexturePtr picture = b.Picture(256, 256, [](uint32_t) { return 0xC0u; });
    b.device->SetSamplerFilter(filter, filter);
    constexpr float kScale = 1.3f;
    for (auto _ : state) {
        b.Quad(picture, 256, 256, kW / 2.0f, kH / 2.0f, 0.5f, kScale);
        b.device->Flush();
    }
    const double pixels = 256.0 * 256.0 * kScale * kScale;
    state.counters[counter] = benchmark::Counter(pixels * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void RasterRotated(benchmark::State& state) { Rotated(state, TextureFilter::Linear, "raster.rotated.mpx_s|Mpx/s"); }
BENCHMARK(RasterRotated)->Name("raster.rotated.us")->Unit(benchmark::kMicrosecond)->UseRealTime();

void RasterRotatedPoint(benchmark::State& state)
{
    Rotated(state, TextureFilter::Point, "raster.rotated_point.mpx_s|Mpx/s");
}
BENCHMARK(RasterRotatedPoint)->Name("raster.rotated_point.us")->Unit(benchmark::kMicrosecond)->UseRealTime();

// The linear sampler alone, as the processor's kernels run it on the rows of
// the rotated picture above: sampled pixels per second, without set-up or
// blending.
void SampleLinearKernel(benchmark::State& state)
{
    constexpr int kSize = 256, kRows = 370, kLength = 300;
    std::vector<uint32_t> texels(static_cast<size_t>(kSize) * kSize);
    std::mt19937 random(17);
    for (uint32_t& t : texels)
        t = random();
    const double angle = 0.5, scale = 1.3;
    const int64_t du = std::llround(std::cos(angle) / scale * 65536), dv = std::llround(-std::sin(angle) / scale * 65536);
    std::vector<SampleSpan> rows;
    for (int y = 0; y < kRows; ++y)
        rows.push_back(MakeSampleSpan(texels.data(), kSize, kSize, false, true, static_cast<int64_t>(random() % (kSize << 16)),
                                      static_cast<int64_t>(random() % (kSize << 16)), du, dv));
    std::vector<uint32_t> out(kLength);
    const KernelTable& kernels = ActiveKernels();
    for (auto _ : state) {
        for (const SampleSpan& row : rows)
            kernels.sampleLinear(row, out.data(), kLength);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["raster.sample_linear.mpx_s|Mpx/s"] =
        benchmark::Counter(double{kRows} * kLength * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(SampleLinearKernel)->Name("raster.sample_linear.us")->Unit(benchmark::kMicrosecond)->UseRealTime();

// A full-screen layer whose alpha differs from pixel to pixel and is never 0
// or 255, so no pixel can be skipped or copied: the blend itself, ours and
// pixman's, timed in the same run.
uint32_t PureAlpha(uint32_t random) { return 1 + (random >> 24) % 254; }

double TimeOursPure(Stage& b, const TexturePtr& layer, int rounds)
{
    b.device->SetSamplerFilter(TextureFilter::Point, TextureFilter::Point);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        b.Quad(layer, kW, kH, kW / 2.0f, kH / 2.0f, 0.0f, 1.0f);
        b.device->Flush();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

double TimePixmanPure(const TexturePtr& layer, int rounds)
{
    std::vector<uint32_t> src(static_cast<size_t>(kW) * kH), dst(src.size(), 0xFF336699u);
    for (size_t i = 0; i < src.size(); ++i) {
        const uint32_t p = layer->Pixels()[i], a = p >> 24;
        uint32_t q = a << 24;
        for (int sh = 0; sh < 24; sh += 8)
            q |= (((p >> sh) & 0xFF) * a + 127) / 255 << sh;
        src[i] = q;
    }
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.data(), kW * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    pixman_image_unref(s);
    pixman_image_unref(d);
    benchmark::DoNotOptimize(dst.data());
    return t;
}

void AlphaOverPureVsPixman(benchmark::State& state)
{
    Stage b;
    const TexturePtr layer = b.Picture(kW, kH, PureAlpha);
    for (auto _ : state)
        Bench::Compare("blend.alpha_over_pure", "pixman", [&](int rounds) { return TimeOursPure(b, layer, rounds); },
                       [&](int rounds) { return TimePixmanPure(layer, rounds); });
}
BENCHMARK(AlphaOverPureVsPixman)->Name("blend.alpha_over_pure.compare.ms")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
