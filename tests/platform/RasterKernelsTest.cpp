#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RasterKernels.h"

namespace {

using Platform::BlendKind;
using Platform::KernelTable;

// Pixels that exercise every path: transparent and opaque runs (the
// early-outs), and random values between.
std::vector<uint32_t> MakePixels(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t p = rng();
        switch ((i / 5 + seed) % 4) {
        case 0:
            p &= 0x00FFFFFFu; // alpha 0
            break;
        case 1:
            p |= 0xFF000000u; // alpha 255
            break;
        default:
            break;
        }
        v[i] = p;
    }
    return v;
}

std::vector<const KernelTable*> VectorTables()
{
    std::vector<const KernelTable*> tables;
    if (Platform::Sse2Kernels() != nullptr)
        tables.push_back(Platform::Sse2Kernels());
    if (Platform::Avx2Kernels() != nullptr)
        tables.push_back(Platform::Avx2Kernels());
    if (Platform::Avx512Kernels() != nullptr)
        tables.push_back(Platform::Avx512Kernels());
    return tables;
}

TEST(RasterKernels, ScalarReferenceFollowsTheDocumentedFormulas)
{
    const KernelTable& k = Platform::ScalarKernels();
    struct Case {
        BlendKind kind;
        uint32_t src, dst, want;
    } cases[] = {
        // (s * a + d * (255 - a) + 127) / 255 with a = 128: (200*128 + 100*127 + 127) / 255 = 150;
        // alpha (128*128 + 255*127 + 127) / 255 = 191
        {BlendKind::AlphaOver, 0x80C8C8C8u, 0xFF646464u, 0xBF969696u},
        {BlendKind::AlphaOver, 0x00FFFFFFu, 0x12345678u, 0x12345678u},
        {BlendKind::AlphaOver, 0xFF010203u, 0x12345678u, 0xFF010203u},
        // d + Mul(s, a): 100 + Mul(200, 128) = 100 + 100, saturating at 255
        {BlendKind::Additive, 0x80C8C8FFu, 0xFF6464C8u, 0xFFC8C8FFu},
        // Mul(d, 255 - a) - Mul(s, a), floored at 0: Mul(200,127) - Mul(100,128) = 100 - 50;
        // alpha Mul(255, 127) - Mul(128, 128) = 127 - 64
        {BlendKind::RevSubtract, 0x80646464u, 0xFFC8C8C8u, 0x3F323232u},
        {BlendKind::RevSubtract, 0xFFFFFFFFu, 0xFFC8C8C8u, 0x00000000u},
        // Mul(s, a) + Mul(d, s): a = 255, s = 128, d = 100: 128 + 50
        {BlendKind::SrcColor, 0xFF808080u, 0xFF646464u, 0xFFB2B2B2u},
        {BlendKind::Replace, 0x01020304u, 0xFFFFFFFFu, 0x01020304u},
    };
    for (const Case& c : cases) {
        uint32_t d = c.dst;
        k.blend[static_cast<int>(c.kind)](&d, &c.src, 1);
        EXPECT_EQ(d, c.want) << "kind " << static_cast<int>(c.kind) << std::hex << " src " << c.src;
    }
    uint32_t m = 0xFFC8C8C8u;
    k.modulate(&m, 0x80FF8000u, 1); // alpha Mul(255, 128) = 128, red 200, green Mul(200, 128) = 100, blue 0
    EXPECT_EQ(m, 0x80C86400u);
}

TEST(RasterKernels, MulMatchesRoundedDivisionForEveryPairOfBytes)
{
    for (uint32_t x = 0; x < 256; ++x)
        for (uint32_t y = 0; y < 256; ++y)
            ASSERT_EQ(Platform::Mul255(x, y), (x * y + 127) / 255) << x << " " << y;
}

// Every vector kernel gives the scalar bytes, at every length up to a few
// vectors and from unaligned starts, so heads and tails are covered.
TEST(RasterKernels, VectorKernelsMatchTheScalarReferenceByteForByte)
{
    const KernelTable& ref = Platform::ScalarKernels();
    const auto tables = VectorTables();
    ASSERT_FALSE(tables.empty());
    const std::vector<uint32_t> src = MakePixels(200, 1);
    const std::vector<uint32_t> dst = MakePixels(200, 2);
    for (const KernelTable* t : tables) {
        for (int offset = 0; offset < 4; ++offset) {
            for (int n = 0; n <= 70; ++n) {
                for (int kind = 0; kind < 5; ++kind) {
                    std::vector<uint32_t> a = dst, b = dst;
                    ref.blend[kind](a.data() + offset, src.data() + 3 - offset % 3, n);
                    t->blend[kind](b.data() + offset, src.data() + 3 - offset % 3, n);
                    ASSERT_EQ(a, b) << t->name << " blend " << kind << " n " << n << " offset " << offset;
                }
                for (uint32_t color : {0xFFFFFFFFu, 0x80FF7F01u, 0x00000000u, 0xC0123456u}) {
                    std::vector<uint32_t> a = src, b = src;
                    ref.modulate(a.data() + offset, color, n);
                    t->modulate(b.data() + offset, color, n);
                    ASSERT_EQ(a, b) << t->name << " modulate n " << n;
                }
                std::vector<uint32_t> a = dst, b = dst;
                ref.copyOpaque(a.data() + offset, src.data(), n);
                t->copyOpaque(b.data() + offset, src.data(), n);
                ASSERT_EQ(a, b) << t->name << " copyOpaque n " << n;
            }
        }
    }
}

TEST(RasterKernels, ExhaustiveAlphaAndChannelPairsAgree)
{
    // Every source alpha against every destination byte, in one long span.
    std::vector<uint32_t> src, dst;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t d = 0; d < 256; d += 3) {
            src.push_back(a << 24 | (255 - d) << 16 | d << 8 | a);
            dst.push_back((255 - a) << 24 | d << 16 | a << 8 | (d ^ a));
        }
    const KernelTable& ref = Platform::ScalarKernels();
    for (const KernelTable* t : VectorTables())
        for (int kind = 0; kind < 5; ++kind) {
            std::vector<uint32_t> a = dst, b = dst;
            ref.blend[kind](a.data(), src.data(), static_cast<int>(src.size()));
            t->blend[kind](b.data(), src.data(), static_cast<int>(src.size()));
            ASSERT_EQ(a, b) << t->name << " blend " << kind;
        }
}

// Sampling along a row of a rotated or scaled picture. Each case is a
// texture size and the texel position of the first pixel and its step, in
// 16.16 fixed point, as the polygon's planes give them: any size and sign.
struct SpanCase {
    int width, height;
    int64_t u, v, du, dv;
};

const SpanCase kSpanCases[] = {
    {256, 256, 40 << 16, 300 << 16, 57476, 31457},           // turned by about 0.5 and scaled up
    {37, 23, 5 << 16, -(3 << 16) - 77, -85197, 13107},        // odd size, mirrored
    {1, 1, -123456789, 987654321, 65536 * 3 + 5, -1},         // one texel: every position is it
    {5, 3, -1000000000, 12345, 65536 * 7 + 13, 65536 * 4},   // steps longer than the texture
    {16384, 2, (16384ll << 16) - 3, 1, -65535, 70000},        // the widest texture, wrapping at once
    {3, 7, 100000, 200000, 0, 0},                             // a constant position
    {13, 11, 1ll << 40, -(1ll << 41), 3000000000ll, -5000000000ll}, // far positions, huge steps
    {64, 48, 32640, 32640, 65536, 0},                         // on texel centres, upright
    {2, 9, 0, 0, 32768, 8192},                                // magnified, half and eighth texel steps
    {20, 300, 3 << 16, 290 << 16, 58982, 9830},               // runs inside the texture between wraps of x and y
    {200, 200, 0, 100 << 16, 10923, 0},                       // a row magnified six times
    {37, 5, (30 << 16) + 5, 4 << 16, 21845, 0},                // a row magnified three times up to the right edge
    {40, 3, 7 << 16, 2 << 16, 65536, 0},                      // a row at its size, then wrapping
    {23, 9, (3 << 16) + 40000, 8 << 16, 65535, 0},            // just short of a texel a pixel, on the last row
    {100, 80, 95 << 16, 10 << 16, 9000, -20000},              // magnified, rising, at the right edge
    {64, 64, 3 << 16, 60 << 16, -30000, 30000},               // turned and mirrored, wrapping on the left
    {48, 40, 1 << 16, 2 << 16, 20000, 37000},                 // steep: four rows in eight pixels
};

// A pixel on its own, from its 64-bit position: the definition that stepping
// along the span must reproduce.
uint32_t DirectSample(const std::vector<uint32_t>& tex, const SpanCase& c, bool opaque, bool linear, int i)
{
    auto texel = [&](int64_t x, int64_t y) {
        x %= c.width;
        y %= c.height;
        x += x < 0 ? c.width : 0;
        y += y < 0 ? c.height : 0;
        return tex[static_cast<size_t>(y * c.width + x)] | (opaque ? 0xFF000000u : 0u);
    };
    const int64_t u = c.u + c.du * i, v = c.v + c.dv * i;
    if (!linear)
        return texel(u >> 16, v >> 16);
    const int64_t su = (u - 32640) >> 8, sv = (v - 32640) >> 8; // 1/256 texel from the centres
    const int64_t x = su >> 8, y = sv >> 8;
    const uint32_t fx = static_cast<uint32_t>(su & 255), fy = static_cast<uint32_t>(sv & 255);
    const uint32_t t[4] = {texel(x, y), texel(x + 1, y), texel(x, y + 1), texel(x + 1, y + 1)};
    const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = 32768;
        for (int k = 0; k < 4; ++k)
            sum += ((t[k] >> shift) & 0xFF) * w[k];
        out |= (sum >> 16) << shift;
    }
    return out;
}

Platform::SampleSpan Span(const std::vector<uint32_t>& tex, const SpanCase& c, bool opaque, bool linear)
{
    return Platform::MakeSampleSpan(tex.data(), c.width, c.height, opaque, linear, c.u, c.v, c.du, c.dv);
}

TEST(RasterKernels, SteppedSamplingEqualsEachPixelOnItsOwn)
{
    constexpr int kCount = 300;
    for (const SpanCase& c : kSpanCases) {
        const auto tex = MakePixels(static_cast<size_t>(c.width) * c.height, static_cast<uint32_t>(c.width * 31 + c.height));
        for (bool linear : {false, true})
            for (bool opaque : {false, true}) {
                std::vector<uint32_t> out(kCount);
                const auto& k = Platform::ScalarKernels();
                (linear ? k.sampleLinear : k.samplePoint)(Span(tex, c, opaque, linear), out.data(), kCount);
                for (int i = 0; i < kCount; ++i)
                    ASSERT_EQ(out[static_cast<size_t>(i)], DirectSample(tex, c, opaque, linear, i))
                        << c.width << "x" << c.height << " linear " << linear << " opaque " << opaque << " pixel " << i;
            }
    }
}

TEST(RasterKernels, VectorSamplersMatchTheScalarReferenceByteForByte)
{
    const KernelTable& ref = Platform::ScalarKernels();
    for (const KernelTable* t : VectorTables())
        for (const SpanCase& c : kSpanCases) {
            const auto tex = MakePixels(static_cast<size_t>(c.width) * c.height, static_cast<uint32_t>(c.width + c.height));
            for (bool linear : {false, true})
                for (bool opaque : {false, true})
                    for (int n = 0; n <= 70; ++n) {
                        const Platform::SampleSpan span = Span(tex, c, opaque, linear);
                        std::vector<uint32_t> a(72, 0xDEADBEEFu), b(72, 0xDEADBEEFu);
                        (linear ? ref.sampleLinear : ref.samplePoint)(span, a.data() + 1, n);
                        (linear ? t->sampleLinear : t->samplePoint)(span, b.data() + 1, n);
                        ASSERT_EQ(a, b) << t->name << " " << c.width << "x" << c.height << " linear " << linear
                                        << " opaque " << opaque << " n " << n;
                    }
        }
}

// The one-pass kernels against the passes they stand for: the scalar
// samplePoint, modulate and alpha-over blend, in turn.
void PointOverByPasses(const Platform::SampleSpan& span, uint32_t color, uint32_t* dst, int n)
{
    const KernelTable& ref = Platform::ScalarKernels();
    std::vector<uint32_t> texels(static_cast<size_t>(n));
    ref.samplePoint(span, texels.data(), n);
    ref.modulate(texels.data(), color, n);
    ref.blend[static_cast<int>(BlendKind::AlphaOver)](dst, texels.data(), n);
}

// Turned pictures drawn larger, the rows a polygon gives: each tile shape
// (flat, diagonal, steep), runs against the right and bottom edges, runs
// that wrap part way, and a picture drawn smaller that fits no tile.
const SpanCase kTurnedCases[] = {
    {256, 256, 100 << 16, 60 << 16, 7638, 7808},              // six times, 45 degrees: a 16 x 4 tile
    {256, 256, 200 << 16, 3 << 16, 5055, 32376},              // twice, steep: a 4 x 16 tile
    {256, 256, 30 << 16, 200 << 16, 20806, -6659},            // three times, rising: 8 x 8
    {64, 64, (60 << 16) + 999, 61 << 16, 3000, 2000},         // against the right and bottom edges
    {64, 64, 50 << 16, 10 << 16, 30000, -25000},              // wraps in x, then in y
    {48, 40, 47 << 16, 39 << 16, -20000, -37000},             // from the far corner, backwards
    {16, 16, 0, 0, 40000, 1000},                              // a tile as wide as the picture
    {300, 200, 10 << 16, 150 << 16, 131072 + 777, 90000},     // drawn smaller: no tile
};

TEST(RasterKernels, OnePassPointOverMatchesSampleModulateAndBlend)
{
    const uint32_t colors[] = {0xFFFFFFFFu, 0xC8FFFFFFu, 0x00FFFFFFu, 0x80FF7F01u, 0xFF000000u};
    bool any = false;
    for (const KernelTable* t : VectorTables()) {
        if (t->samplePointOver == nullptr)
            continue;
        any = true;
        std::vector<SpanCase> cases(std::begin(kTurnedCases), std::end(kTurnedCases));
        cases.insert(cases.end(), std::begin(kSpanCases), std::end(kSpanCases));
        for (const SpanCase& c : cases) {
            const auto tex = MakePixels(static_cast<size_t>(c.width) * c.height, static_cast<uint32_t>(c.width * 7 + c.height));
            const auto below = MakePixels(400, static_cast<uint32_t>(c.height));
            for (bool opaque : {false, true})
                for (uint32_t color : colors)
                    for (int n : {0, 1, 15, 16, 17, 33, 64, 70, 300}) {
                        const Platform::SampleSpan span = Span(tex, c, opaque, false);
                        std::vector<uint32_t> a = below, b = below;
                        PointOverByPasses(span, color, a.data() + 1, n);
                        t->samplePointOver(span, color, b.data() + 1, n);
                        ASSERT_EQ(a, b) << t->name << " " << c.width << "x" << c.height << " du " << c.du << " dv " << c.dv
                                        << " opaque " << opaque << std::hex << " colour " << color << std::dec << " n " << n;
                    }
        }
    }
    if (!any)
        GTEST_SKIP() << "no one-pass kernel on this processor";
}

TEST(RasterKernels, FlatColourOverMatchesTheBlendOfThatColour)
{
    const KernelTable& ref = Platform::ScalarKernels();
    const std::vector<uint32_t> dst = MakePixels(80, 5);
    std::vector<const KernelTable*> tables = VectorTables();
    tables.push_back(&ref);
    for (const KernelTable* t : tables) {
        if (t->colorOver == nullptr)
            continue;
        for (uint32_t a = 0; a < 256; ++a) {
            const uint32_t color = a << 24 | (0x9A3C71u ^ a * 0x010101u);
            for (int n : {0, 1, 7, 8, 9, 31, 77}) {
                std::vector<uint32_t> want = dst, got = dst;
                const std::vector<uint32_t> flat(static_cast<size_t>(n), color);
                ref.blend[static_cast<int>(BlendKind::AlphaOver)](want.data() + 1, flat.data(), n);
                t->colorOver(got.data() + 1, color, n);
                ASSERT_EQ(want, got) << t->name << std::hex << " colour " << color << std::dec << " n " << n;
            }
        }
    }
}

} // namespace

namespace {

// Four-corner colour rows: a dimming ramp across a wide screen, planes that
// run past 0 and 255 (the clamp), a sliver whose steps are too steep for
// 32-bit lanes, a plane whose value at the row's start lies far outside
// 32 bits, and a flat colour.
struct GradientCase {
    const char* name;
    Platform::GradientSpan span;
};
const GradientCase kGradientCases[] = {
    {"dim ramp", {{0, 0, 0, 255LL << 16}, {0, 0, 0, -(155LL << 16) / 1535}}},
    {"rounding halves", {{32767, 32768, -32769, (254LL << 16) + 32768}, {65536 / 3, -65536 / 7, 1, 65536}}},
    {"past both ends", {{-(40LL << 16), 300LL << 16, 128LL << 16, 7}, {3 << 16, -(5 << 16), 123457, 99999}}},
    {"too steep for 32 bits", {{0, 1LL << 31, -(1LL << 31), 100}, {int64_t{1} << 33, -(int64_t{1} << 34), 1 << 30, 0}}},
    {"far outside 32 bits", {{int64_t{1} << 40, -(int64_t{1} << 40), 5 << 16, 0}, {-(int64_t{1} << 20), 7, 0, 1 << 16}}},
    {"near the 32-bit limits", {{INT32_MAX - 40000, INT32_MIN + 1000, 0, 0}, {-(1 << 16), 1 << 16, -65535, 65535}}},
    {"flat", {{200LL << 16, 100LL << 16, 50LL << 16, 255LL << 16}, {0, 0, 0, 0}}},
};

uint32_t PlaneColorAt(const Platform::GradientSpan& g, int i)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int64_t v = std::clamp<int64_t>((g.start[k] + static_cast<int64_t>(i) * g.step[k] + 32768) >> 16, 0, 255);
        out |= static_cast<uint32_t>(v) << (8 * k);
    }
    return out;
}

TEST(RasterKernels, SteppedGradientEqualsEachPixelOnItsOwn)
{
    constexpr int kCount = 1600;
    std::vector<const KernelTable*> tables = VectorTables();
    tables.insert(tables.begin(), &Platform::ScalarKernels());
    for (const KernelTable* t : tables)
        for (const GradientCase& c : kGradientCases)
            for (int offset = 0; offset < 4; ++offset)
                for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 70, kCount - offset}) {
                    std::vector<uint32_t> out(kCount + 1, 0xDEADBEEFu);
                    t->gradient(c.span, out.data() + offset, n);
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ(out[static_cast<size_t>(offset + i)], PlaneColorAt(c.span, i))
                            << t->name << " " << c.name << " n " << n << " offset " << offset << " pixel " << i;
                    ASSERT_EQ(out[static_cast<size_t>(offset + n)], 0xDEADBEEFu) << t->name << " " << c.name << " n " << n;
                }
}

TEST(RasterKernels, ModulatingByAColourAPixelMatchesTheReference)
{
    const KernelTable& ref = Platform::ScalarKernels();
    // The reference itself: a forced channel takes the colour alone.
    uint32_t texel = 0x80C8C8C8u;
    const uint32_t color = 0x40FF8000u;
    ref.modulateEach(&texel, &color, 0xFF000000u, 1);
    EXPECT_EQ(texel, 0x40C86400u);
    texel = 0x80C8C8C8u;
    ref.modulateEach(&texel, &color, 0x00FFFFFFu, 1);
    EXPECT_EQ(texel, 0x20FF8000u);

    const std::vector<uint32_t> src = MakePixels(200, 3);
    const std::vector<uint32_t> colors = MakePixels(200, 4);
    for (const KernelTable* t : VectorTables())
        for (uint32_t force : {0u, 0xFF000000u, 0x00FFFFFFu, 0xFFFFFFFFu})
            for (int offset = 0; offset < 4; ++offset)
                for (int n = 0; n <= 70; ++n) {
                    std::vector<uint32_t> a = src, b = src;
                    ref.modulateEach(a.data() + offset, colors.data() + 3 - offset % 3, force, n);
                    t->modulateEach(b.data() + offset, colors.data() + 3 - offset % 3, force, n);
                    ASSERT_EQ(a, b) << t->name << std::hex << " force " << force << std::dec << " n " << n;
                }
}

// The copies in one pass against a copy at a time: the scalar modulate and
// alpha-over blend of each copy over the whole run, in turn. Pictures of
// mixed alphas, opaque ones (under a white tint every texel then blends at
// the tint's alpha), opaque ones with a translucent texel here and there, and
// clear ones with a texel of alpha here and there (a lone copy passes over
// the clear stretches). The lengths take every path of every instruction
// set: below, at and above one group (AVX2's 8 and 16, AVX-512's 16 and 64),
// a second and later 64-pixel group (128 on), the runs long enough to fetch
// ahead (512 on), and odd tails after each.
TEST(RasterKernels, CopiesInOnePassMatchModulateAndBlendACopyAtATime)
{
    const KernelTable& ref = Platform::ScalarKernels();
    std::vector<const KernelTable*> tables = VectorTables();
    tables.push_back(&ref);
    constexpr size_t kLongest = 1100;
    std::vector<uint32_t> opaque = MakePixels(kLongest, 9);
    for (uint32_t& p : opaque)
        p |= 0xFF000000u;
    std::vector<uint32_t> spotted = opaque;
    for (size_t i = 5; i < spotted.size(); i += 23)
        spotted[i] &= 0x7FFFFFFFu;
    std::vector<uint32_t> sparse = MakePixels(kLongest, 10);
    for (size_t i = 0; i < sparse.size(); ++i)
        if (i % 37 != 20)
            sparse[i] &= 0x00FFFFFFu;
    const std::vector<uint32_t> below = MakePixels(kLongest, 8);
    for (const std::vector<uint32_t>& picture : {MakePixels(kLongest, 7), opaque, spotted, sparse})
        for (const KernelTable* t : tables)
            for (uint32_t color : {0x28FFFFFFu, 0xFFFFFFFFu, 0x80FF7F01u, 0x00FFFFFFu, 0x01FFFFFFu})
                for (int copies : {1, 2, 3, 8})
                    for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 70, 100, 127, 128, 129,
                                  191, 255, 511, 512, 513, 977}) {
                        const uint32_t* src[Platform::kMaxCopies];
                        for (int k = 0; k < copies; ++k)
                            src[k] = picture.data() + 1 + k * 13; // each shifted, none aligned alike
                        std::vector<uint32_t> want = below, got = below;
                        for (int k = 0; k < copies; ++k) {
                            std::vector<uint32_t> tinted(src[k], src[k] + n);
                            ref.modulate(tinted.data(), color, n);
                            ref.blend[static_cast<int>(BlendKind::AlphaOver)](want.data() + 1, tinted.data(), n);
                        }
                        t->overCopies(got.data() + 1, src, copies, color, n);
                        ASSERT_EQ(want, got) << t->name << std::hex << " colour " << color << " picture from "
                                             << picture[0] << std::dec << " copies " << copies << " n " << n;
                    }
}

// One source row blended onto several rows at once against the reference's
// alpha over a row at a time, over lengths that leave unaligned tails and
// rows that start apart from each other.
TEST(RasterKernels, OverRowsMatchesTheAlphaOverOfEachRow)
{
    const KernelTable& ref = Platform::ScalarKernels();
    std::vector<const KernelTable*> tables = VectorTables();
    tables.push_back(&ref);
    const std::vector<uint32_t> src = MakePixels(80, 11);
    const std::vector<uint32_t> below = MakePixels(80 * Platform::kMaxRows + 8, 12);
    for (const KernelTable* t : tables) {
        if (t->overRows == nullptr)
            continue;
        for (int rows : {1, 2, 5, Platform::kMaxRows})
            for (int n = 0; n <= 70; ++n) {
                std::vector<uint32_t> want = below, got = below;
                uint32_t* at[Platform::kMaxRows];
                for (int r = 0; r < rows; ++r) {
                    ref.blend[static_cast<int>(BlendKind::AlphaOver)](want.data() + 80 * r + r % 3, src.data() + 1, n);
                    at[r] = got.data() + 80 * r + r % 3;
                }
                t->overRows(at, rows, src.data() + 1, n);
                ASSERT_EQ(want, got) << t->name << " rows " << rows << " n " << n;
            }
    }
}

} // namespace

namespace {

using Platform::WipeRow;
using Platform::WipeWindow;

// A row of a rule wipe worked by hand: the reference is the definition.
TEST(RasterKernels, WipeReferenceMovesTheWindowsAlphasAndFindsTheNextStepsEnd)
{
    const KernelTable& k = Platform::ScalarKernels();
    const uint8_t rule[] = {10, 15, 20, 35, 36, 40};
    const WipeWindow window{15, 35, 8};
    // Hiding: 15..35 fade by 8 (alpha 5 to 0); the least rule value still
    // visible after the step is 10's.
    uint32_t hide[] = {0xC8123456u, 0x05123456u, 0x00123456u, 0xFF123456u, 0x00ABCDEFu, 0x80ABCDEFu};
    WipeRow row = k.wipeHide(hide, rule, window, 6);
    EXPECT_EQ(std::vector<uint32_t>(hide, hide + 6),
              (std::vector<uint32_t>{0xC8123456u, 0x00123456u, 0x00123456u, 0xF7123456u, 0x00ABCDEFu, 0x80ABCDEFu}));
    EXPECT_EQ(row.next, 10);
    EXPECT_TRUE(row.moved);
    row = k.wipeHide(hide + 1, rule + 1, window, 2); // both clear now
    EXPECT_EQ(row.next, 255);
    EXPECT_TRUE(row.moved);
    row = k.wipeHide(hide + 4, rule + 4, window, 2); // none in the window
    EXPECT_EQ(row.next, 40);
    EXPECT_FALSE(row.moved);
    // Showing: 15..35 rise by 8 to at most their first alpha; the most rule
    // value not back at its alpha is 36's (35's is back, 40's never left).
    uint32_t show[] = {0x00000000u, 0x10000000u, 0xFB000000u, 0x00000000u, 0x01000000u, 0x20000000u};
    const uint8_t initial[] = {0x40, 0x80, 0xFF, 0x04, 0x02, 0x20};
    row = k.wipeShow(show, rule, initial, window, 6);
    EXPECT_EQ(std::vector<uint32_t>(show, show + 6),
              (std::vector<uint32_t>{0x00000000u, 0x18000000u, 0xFF000000u, 0x04000000u, 0x01000000u, 0x20000000u}));
    EXPECT_EQ(row.next, 36);
    EXPECT_TRUE(row.moved);
    row = k.wipeShow(show + 2, rule + 2, initial + 2, window, 2); // both back
    EXPECT_EQ(row.next, 0);
    EXPECT_EQ(k.wipeShow(show, rule, initial, window, 0).next, 0);
    EXPECT_EQ(k.wipeHide(hide, rule, window, 0).next, 255);
}

// Every instruction set's wipe against the reference: the pixels, the next
// step's end and whether anything moved, over lengths of a few vectors from
// unaligned starts. Rule values crowd the window's edges; a third of the
// pixels start at their first alpha, and alpha runs of 0 and 255 leave rows
// wholly clear or untouched.
TEST(RasterKernels, VectorWipesMatchTheScalarReferenceByteForByte)
{
    const KernelTable& ref = Platform::ScalarKernels();
    const WipeWindow windows[] = {{0, 255, 1},    {100, 132, 8}, {0, 1, 255},   {254, 255, 3},
                                  {10, 12, 200}, {0, 60, 100},  {200, 255, 90}, {37, 165, 100}};
    constexpr size_t kLength = 300;
    const std::vector<uint32_t> pixels = MakePixels(kLength, 21);
    std::mt19937 rng(22);
    int moved = 0, still = 0;
    for (const KernelTable* t : VectorTables())
        for (const WipeWindow& w : windows) {
            std::vector<uint8_t> rule(kLength), initial(kLength);
            for (size_t i = 0; i < kLength; ++i) {
                const uint32_t pick = rng();
                const int edges[] = {w.low - 1, w.low, w.high, w.high + 1};
                rule[i] = static_cast<uint8_t>(pick % 3 == 0 ? edges[pick / 3 % 4] : pick >> 8);
                initial[i] = static_cast<uint8_t>(i % 3 == 0 ? pixels[i] >> 24 : rng());
            }
            for (int offset = 0; offset < 4; ++offset)
                for (int n = 0; n <= 200; ++n) {
                    const size_t at = static_cast<size_t>(offset) * 7;
                    std::vector<uint32_t> a = pixels, b = pixels;
                    const WipeRow hideA = ref.wipeHide(a.data() + offset, rule.data() + at, w, n);
                    const WipeRow hideB = t->wipeHide(b.data() + offset, rule.data() + at, w, n);
                    ASSERT_EQ(a, b) << t->name << " hide " << int{w.low} << ".." << int{w.high} << " n " << n << " offset " << offset;
                    ASSERT_EQ(hideA.next, hideB.next) << t->name << " hide n " << n << " offset " << offset;
                    ASSERT_EQ(hideA.moved, hideB.moved) << t->name << " hide n " << n << " offset " << offset;
                    const WipeRow showA = ref.wipeShow(a.data() + offset, rule.data() + at, initial.data() + at + 1, w, n);
                    const WipeRow showB = t->wipeShow(b.data() + offset, rule.data() + at, initial.data() + at + 1, w, n);
                    ASSERT_EQ(a, b) << t->name << " show " << int{w.low} << ".." << int{w.high} << " n " << n << " offset " << offset;
                    ASSERT_EQ(showA.next, showB.next) << t->name << " show n " << n << " offset " << offset;
                    ASSERT_EQ(showA.moved, showB.moved) << t->name << " show n " << n << " offset " << offset;
                    (showA.moved ? moved : still) += 1;
                }
        }
    // The rows covered both answers.
    EXPECT_GT(moved, 0);
    EXPECT_GT(still, 0);
}

} // namespace
