#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/MatrixMath.h"
#include "platform/RasterExecutor.h"
#include "platform/RasterSetup.h"

namespace {

using namespace Platform;

constexpr int kTargetW = 64;
constexpr int kTargetH = 48;

PipelineState PixelState(const TexturePtr& texture)
{
    PipelineState s;
    s.world = s.view = Drawing::MatrixIdentity();
    s.projection = Drawing::MatrixOrthoOffCenterLH(0, kTargetW, kTargetH, 0, 0.0f, 1000.0f);
    s.viewport = Viewport{0, 0, kTargetW, kTargetH, 0.0f, 1.0f};
    s.cull = CullMode::None;
    s.texture = texture;
    return s;
}

// A quad strip from (l, t) to (r, b), texture coordinates from (u0, v0) to
// (u1, v1).
std::vector<RasterVertex> Quad(float l, float t, float r, float b, uint32_t color, float u0 = 0, float v0 = 0,
                               float u1 = 1, float v1 = 1)
{
    return {{r, t, 0, color, u1, v0}, {r, b, 0, color, u1, v1}, {l, t, 0, color, u0, v0}, {l, b, 0, color, u0, v1}};
}

// Every texel different: (x, y) of a 4 x 4 texture is 0xFF0000yx.
TexturePtr Texture4()
{
    auto t = std::make_shared<RasterTexture>(4, 4, PixelFormat::A8R8G8B8, UsageNone, Pool::Managed,
                                             std::weak_ptr<RasterQueue>());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            t->Row(y)[x] = 0xFF000000u | static_cast<uint32_t>(y << 4 | x);
    return t;
}

// The largest magnitude a plane reaches over the target, computed without
// overflowing: the executor evaluates c0 + cx x + cy y in int64.
long double Reach(const AttributePlane& p)
{
    return std::fabs(static_cast<long double>(p.c0)) + std::fabs(static_cast<long double>(p.cx)) * kTargetW +
           std::fabs(static_cast<long double>(p.cy)) * kTargetH;
}

// Geometry no game should send, and some that a zooming camera can: whatever
// it is, set-up gives commands whose integers stay in range, and drawing them
// touches only the target. Run under the sanitizer build, any overflowing
// conversion or sum fails the test there too.
TEST(RasterSetup, ExtremeVerticesGiveBoundedCommands)
{
    constexpr float kBig = 1e30f;
    constexpr float kMax = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        bool textured;
        std::vector<RasterVertex> strip;
        float wScale;       // the world matrix's w term: small w pushes vertices far out
        int wantPainted;    // pixels drawn, or -1 for "some, not all"
        uint32_t wantColor; // the colour of every drawn pixel, or 0 when it varies
    } cases[] = {
        {"huge quad in one colour",
         false,
         Quad(-kBig, -kBig, kBig, kBig, 0xFF102030u),
         1.0f, kTargetW * kTargetH, 0xFF102030u},
        {"huge textured quad shows the texel at its middle",
         true,
         Quad(-kBig, -kBig, kBig, kBig, 0xFFFFFFFFu),
         1.0f, kTargetW * kTargetH, 0xFF000022u},
        {"largest floats",
         false,
         Quad(-kMax, -kMax, kMax, kMax, 0xFF0000FFu),
         1.0f, kTargetW * kTargetH, 0xFF0000FFu},
        {"huge texture coordinates",
         true,
         Quad(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFFFFFFu, -kBig, -kBig, kBig, kBig),
         1.0f, kTargetW * kTargetH, 0},
        {"one vertex far away, colours varying",
         false,
         {{kBig, 10, 0, 0xFFFF0000u, 0, 0}, {0, 47, 0, 0xFF00FF00u, 0, 0}, {0, 0, 0, 0xFF0000FFu, 0, 0}},
         1.0f, -1, 0},
        {"sliver thinner than the fixed-point grid, its colour slope steep",
         false,
         {{0, 0, 0, 0xFFFF0000u, 0, 0}, {63.9f, 0, 0, 0xFF00FF00u, 0, 0}, {0, 1e-8f, 0, 0xFF0000FFu, 0, 0}},
         1.0f, 0, 0},
        {"vanishing w", false,
         Quad(-10, -10, 10, 10, 0xFF445566u),
         1e-8f, kTargetW * kTargetH, 0xFF445566u},
        {"far off screen", false,
         {{1e20f, 0, 0, 0xFFFFFFFFu, 0, 0}, {1e20f + 1e15f, 10, 0, 0xFFFFFFFFu, 0, 0}, {1e20f, 20, 0, 0xFFFFFFFFu, 0, 0}},
         1.0f, 0, 0},
        {"degenerate", false,
         {{0, 0, 0, 0xFFFFFFFFu, 0, 0}, {10, 10, 0, 0xFFFFFFFFu, 0, 0}, {kBig, kBig, 0, 0xFFFFFFFFu, 0, 0}},
         1.0f, 0, 0},
    };
    const TexturePtr texture = Texture4();
    for (const Case& c : cases) {
        PipelineState state = PixelState(c.textured ? texture : nullptr);
        state.world.m[3][3] = c.wScale;
        std::vector<DrawCommand> commands;
        RasterSetup::BuildStrip(state, kTargetW, kTargetH, c.strip.data(), static_cast<int>(c.strip.size()), commands);
        RasterTexture target(kTargetW, kTargetH, PixelFormat::A8R8G8B8, UsageRenderTarget, Pool::Default, std::weak_ptr<RasterQueue>());
        for (const DrawCommand& cmd : commands) {
            EXPECT_GE(cmd.bounds.left, 0) << c.name;
            EXPECT_GE(cmd.bounds.top, 0) << c.name;
            EXPECT_LE(cmd.bounds.right, kTargetW) << c.name;
            EXPECT_LE(cmd.bounds.bottom, kTargetH) << c.name;
            for (const AttributePlane* p : {&cmd.u, &cmd.v, &cmd.channel[0], &cmd.channel[1], &cmd.channel[2], &cmd.channel[3]})
                EXPECT_LT(Reach(*p), 0x1p62L) << c.name;
            RasterExecutor::Execute(cmd, target, Rect{0, 0, kTargetW, kTargetH}, ScalarKernels());
        }
        int painted = 0;
        bool oneColor = true;
        for (int y = 0; y < kTargetH; ++y)
            for (int x = 0; x < kTargetW; ++x) {
                const uint32_t p = target.Row(y)[x];
                painted += p != 0;
                oneColor = oneColor && (p == 0 || p == c.wantColor);
            }
        if (c.wantPainted < 0) {
            EXPECT_GT(painted, 0) << c.name;
            EXPECT_LT(painted, kTargetW * kTargetH) << c.name;
        } else {
            EXPECT_EQ(painted, c.wantPainted) << c.name;
        }
        if (c.wantColor != 0) {
            EXPECT_TRUE(oneColor) << c.name;
        }
    }
}

// A corner on the guard band around the target can come out of clipping
// twice; the polygon still covers what it covers.
TEST(RasterSetup, ACornerOnTheGuardBandKeepsItsPolygon)
{
    const std::vector<RasterVertex> strip = {
        {-2, -2, 0, 0xFF102030u, 0, 0}, {66, 50, 0, 0xFF102030u, 0, 0}, {-2, 50, 0, 0xFF102030u, 0, 0}};
    std::vector<DrawCommand> commands;
    RasterSetup::BuildStrip(PixelState(nullptr), kTargetW, kTargetH, strip.data(), 3, commands);
    RasterTexture target(kTargetW, kTargetH, PixelFormat::A8R8G8B8, UsageRenderTarget, Pool::Default, std::weak_ptr<RasterQueue>());
    for (const DrawCommand& cmd : commands)
        RasterExecutor::Execute(cmd, target, Rect{0, 0, kTargetW, kTargetH}, ScalarKernels());
    // The diagonal runs from (-2, -2) to (66, 50); pixels a pixel or more
    // from it are plainly in or out.
    for (int y = 0; y < kTargetH; ++y)
        for (int x = 0; x < kTargetW; ++x) {
            const double side = (y + 2) * 68.0 - (x + 2) * 52.0; // > 0 below the diagonal
            if (std::fabs(side) < 86.0)
                continue;
            EXPECT_EQ(target.Row(y)[x], side > 0 ? 0xFF102030u : 0u) << x << ", " << y;
        }
}

// What one pixel of an upright, point-sampled draw comes to, worked out on
// its own from the formulas: its texel, the diffuse colour applied, and the
// scalar reference's blend over the pixel below.
uint32_t ReferencePixel(const DrawCommand& c, int x, int y, uint32_t below)
{
    const RasterTexture& t = *c.texture;
    const int tx = static_cast<int>(WrapFixed(c.u.At(x, y), t.Width()) >> 16);
    const int ty = static_cast<int>(WrapFixed(c.v.At(x, y), t.Height()) >> 16);
    const uint32_t texel = t.Row(ty)[tx] | (c.textureOpaqueFormat ? 0xFF000000u : 0);
    uint32_t source = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const bool diffuseOnly = shift == 24 ? c.alphaFromDiffuseOnly : c.colorFromDiffuseOnly;
        const uint32_t dc = (c.color >> shift) & 0xFF, tc = (texel >> shift) & 0xFF;
        source |= (diffuseOnly ? dc : Mul255(tc, dc)) << shift;
    }
    ScalarKernels().blend[static_cast<int>(c.blend)](&below, &source, 1);
    return below;
}

// A picture drawn larger than it is and upright reads the same texels in
// every row of pixels on one texel row, which the executor fetches once for
// them all and blends but where they are clear. Whatever the scale, mirror,
// wrap, colour, blend, clip or band, the frame is the one every pixel worked
// out on its own gives, with every instruction set.
TEST(RasterSetup, UprightMagnifiedPicturesDrawAsEveryPixelOnItsOwn)
{
    constexpr int kTexW = 16, kTexH = 6;
    // Colour in every texel; alpha clear over a wide stretch (with one faint
    // texel in it), opaque, in between, and mixed row by row.
    auto picture = [&](PixelFormat format) {
        auto t = std::make_shared<RasterTexture>(kTexW, kTexH, format, UsageNone, Pool::Managed, std::weak_ptr<RasterQueue>());
        for (int y = 0; y < kTexH; ++y)
            for (int x = 0; x < kTexW; ++x) {
                uint32_t alpha = 0;
                if (x == 3 && y == 2)
                    alpha = 1;
                else if (x >= 7 && x < 10)
                    alpha = 255;
                else if (x >= 10 && x < 13)
                    alpha = 100 + 30 * static_cast<uint32_t>(y);
                else if (x >= 13)
                    alpha = y % 2 == 0 ? 0 : 255;
                t->Row(y)[x] = alpha << 24 | (static_cast<uint32_t>(x * 0x1F3D17 + y * 0x2B1C05) & 0xFFFFFF);
            }
        return t;
    };
    const TexturePtr straight = picture(PixelFormat::A8R8G8B8);
    const TexturePtr opaque = picture(PixelFormat::X8R8G8B8);
    struct Case {
        const char* what;
        std::vector<RasterVertex> strip;
        bool opaqueTexture;
        bool blendEnable;
        BlendOp op;
        BlendFactor dst;
        StageOp colorOp, alphaOp;
    } cases[] = {
        {"six times larger, past the right edge", Quad(-4, 2, 92, 38, 0xFFFFFFFFu), false, true, BlendOp::Add,
         BlendFactor::InvSrcAlpha, StageOp::Modulate, StageOp::Modulate},
        {"tinted and faded", Quad(0, 0, 64, 48, 0xC080FF40u), false, true, BlendOp::Add, BlendFactor::InvSrcAlpha,
         StageOp::Modulate, StageOp::Modulate},
        {"mirrored, additive", Quad(2, -3, 62, 45, 0xFFFFFFFFu, 1, 0, 0, 1), false, true, BlendOp::Add,
         BlendFactor::One, StageOp::Modulate, StageOp::Modulate},
        {"upside down, subtracted", Quad(-9, 1, 70, 47, 0xE0FFFFFFu, 0, 1, 1, 0), false, true, BlendOp::RevSubtract,
         BlendFactor::InvSrcAlpha, StageOp::Modulate, StageOp::Modulate},
        {"repeated, off every edge", Quad(-20, -10, 90, 60, 0xFFFFFFFFu, -0.5f, 0.25f, 1.5f, 2.25f), false, true,
         BlendOp::Add, BlendFactor::InvSrcAlpha, StageOp::Modulate, StageOp::Modulate},
        {"uneven steps", Quad(3.3f, 1.7f, 61.2f, 45.9f, 0xFFFFFFFFu, 0.13f, 0.07f, 0.91f, 0.83f), false, true,
         BlendOp::Add, BlendFactor::InvSrcAlpha, StageOp::Modulate, StageOp::Modulate},
        {"narrower than its texels, taller", Quad(5, 0, 14, 48, 0xFFFFFFFFu), false, true, BlendOp::Add,
         BlendFactor::InvSrcAlpha, StageOp::Modulate, StageOp::Modulate},
        {"opaque texture", Quad(0, 0, 64, 48, 0x80FFFFFFu), true, true, BlendOp::Add, BlendFactor::InvSrcAlpha,
         StageOp::Modulate, StageOp::Modulate},
        {"source colour", Quad(0, 0, 64, 48, 0xFFFFFFFFu), false, true, BlendOp::Add, BlendFactor::SrcColor,
         StageOp::Modulate, StageOp::Modulate},
        {"replace", Quad(0, 0, 64, 48, 0xFF808080u), false, false, BlendOp::Add, BlendFactor::Zero,
         StageOp::Modulate, StageOp::Modulate},
        {"alpha from the diffuse alone", Quad(0, 0, 64, 48, 0x90FFC0FFu), false, true, BlendOp::Add,
         BlendFactor::InvSrcAlpha, StageOp::Modulate, StageOp::SelectDiffuse},
        {"colour from the diffuse alone", Quad(0, 0, 64, 48, 0xFF3060F0u), false, true, BlendOp::Add,
         BlendFactor::One, StageOp::SelectDiffuse, StageOp::Modulate},
        {"a triangle, its rows of every length",
         {{-1, -1, 0, 0xFFFFFFFFu, 0, 0}, {65, 49, 0, 0xFFFFFFFFu, 1, 1}, {-1, 49, 0, 0xFFFFFFFFu, 0, 1}},
         false, true, BlendOp::Add, BlendFactor::InvSrcAlpha, StageOp::Modulate, StageOp::Modulate},
    };
    auto background = [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 0x070B0D + y * 0x0D0705); };
    std::vector<const KernelTable*> tables = {&ScalarKernels()};
    for (const KernelTable* t : {Sse2Kernels(), Avx2Kernels(), Avx512Kernels()})
        if (t != nullptr)
            tables.push_back(t);
    for (const Case& c : cases) {
        PipelineState state = PixelState(c.opaqueTexture ? opaque : straight);
        state.blendEnable = c.blendEnable;
        state.op = c.op;
        state.srcFactor = BlendFactor::SrcAlpha;
        state.dstFactor = c.dst;
        state.colorOp = c.colorOp;
        state.alphaOp = c.alphaOp;
        std::vector<DrawCommand> commands;
        RasterSetup::BuildStrip(state, kTargetW, kTargetH, c.strip.data(), static_cast<int>(c.strip.size()), commands);
        ASSERT_FALSE(commands.empty()) << c.what;
        std::vector<uint32_t> want(static_cast<size_t>(kTargetW) * kTargetH);
        for (int y = 0; y < kTargetH; ++y)
            for (int x = 0; x < kTargetW; ++x)
                want[static_cast<size_t>(y) * kTargetW + x] = background(x, y);
        for (const DrawCommand& cmd : commands) {
            // Every case draws upright and magnified in height.
            ASSERT_TRUE(cmd.u.cy == 0 && cmd.v.cx == 0 && std::llabs(cmd.v.cy) < 65536) << c.what;
            for (int y = std::max(cmd.bounds.top, 0); y < std::min(cmd.bounds.bottom, kTargetH); ++y) {
                int x0, x1;
                if (!RasterExecutor::RowSpan(cmd, y, x0, x1))
                    continue;
                for (int x = std::max({x0, cmd.bounds.left, 0}); x < std::min({x1, cmd.bounds.right, kTargetW}); ++x) {
                    uint32_t& p = want[static_cast<size_t>(y) * kTargetW + x];
                    p = ReferencePixel(cmd, x, y, p);
                }
            }
        }
        int changed = 0;
        for (int y = 0; y < kTargetH; ++y)
            for (int x = 0; x < kTargetW; ++x)
                changed += want[static_cast<size_t>(y) * kTargetW + x] != background(x, y);
        EXPECT_GT(changed, 100) << c.what;
        // The whole target at once, and in bands of five rows as the
        // threads draw it.
        for (const KernelTable* table : tables)
            for (int bandRows : {kTargetH, 5}) {
                RasterTexture target(kTargetW, kTargetH, PixelFormat::A8R8G8B8, UsageRenderTarget, Pool::Default,
                                     std::weak_ptr<RasterQueue>());
                for (int y = 0; y < kTargetH; ++y)
                    for (int x = 0; x < kTargetW; ++x)
                        target.Row(y)[x] = background(x, y);
                for (const DrawCommand& cmd : commands)
                    for (int top = 0; top < kTargetH; top += bandRows)
                        RasterExecutor::Execute(cmd, target, Rect{0, top, kTargetW, std::min(kTargetH, top + bandRows)}, *table);
                std::vector<uint32_t> got(target.Row(0), target.Row(0) + static_cast<size_t>(kTargetW) * kTargetH);
                EXPECT_EQ(got, want) << c.what << ", " << table->name << ", bands of " << bandRows;
            }
    }
}

} // namespace
