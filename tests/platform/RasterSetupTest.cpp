#include <cmath>
#include <cstdint>
#include <limits>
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

} // namespace
