#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "objects/PixelSurface.h"

using Objects::BlendPixel;
using Objects::BlendRect;
using Objects::PixelSurface;

namespace {

// A w x h surface over its own pixels, each pixel f(x, y).
struct Picture {
    Picture(int32_t w, int32_t h, uint32_t fill) : pixels(static_cast<size_t>(w) * h, fill)
    {
        surface = {pixels.data(), w, h, w};
    }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * surface.width + x]; }
    std::vector<uint32_t> pixels;
    PixelSurface surface;
};

// Opaque source pixels carry their own coordinates, so every written pixel
// says where it was read.
Picture Source()
{
    Picture p(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p.pixels[static_cast<size_t>(y) * 8 + x] = 0xFF000000u | static_cast<uint32_t>(x << 8 | y);
    return p;
}

TEST(BlendRect, CopiesOnlyTheOverlapKeepingPositions)
{
    const Picture source = Source();
    struct Case {
        const char* what;
        int32_t u, v, w, h, dx, dy;
        // The destination rectangle that must be written; all else stays 0.
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"inside", 1, 2, 3, 2, 4, 4, 4, 4, 7, 6},
        {"left of the destination", 0, 0, 4, 4, -2, 0, 0, 0, 2, 4},
        {"above the source", 0, -3, 4, 5, 0, 0, 0, 3, 4, 5},
        {"past both right edges", 6, 0, 100, 1, 5, 0, 5, 0, 7, 1},
        {"INT_MAX rows and columns", 0, 0, INT_MAX, INT_MAX, 0, 0, 0, 0, 6, 6},
        {"INT_MAX rows far above", 0, 0, 4, INT_MAX, 0, INT_MIN, 0, 0, 0, 0},
        {"INT_MIN source corner", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0},
        {"INT_MAX destination corner", 0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0, 0},
        {"negative size", 0, 0, -4, 4, 0, 0, 0, 0, 0, 0},
        {"INT_MIN size", 0, 0, INT_MIN, INT_MIN, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Picture target(6, 6, 0);
        const auto start = std::chrono::steady_clock::now();
        BlendRect(source.surface, c.u, c.v, c.w, c.h, target.surface, c.dx, c.dy);
        const auto spent = std::chrono::steady_clock::now() - start;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                const uint32_t expected =
                    inside ? 0xFF000000u | static_cast<uint32_t>((x - c.dx + c.u) << 8 | (y - c.dy + c.v)) : 0u;
                EXPECT_EQ(target.At(x, y), expected) << c.what << " at " << x << "," << y;
            }
        // Not a speed figure but a stall guard: walking every claimed row
        // before clipping takes seconds; the clipped walk, microseconds.
        EXPECT_LT(spent, std::chrono::seconds(1)) << c.what;
    }
}

// The blend written out in floats: what every pixel of BlendRect must give,
// opaque and clear runs included.
uint32_t FloatBlend(uint32_t s, uint32_t d)
{
    const uint32_t sa = s >> 24, da = d >> 24;
    if (sa == 0)
        return d;
    const float a = static_cast<float>(sa) / 255.0f;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float sc = static_cast<float>((s >> shift) & 0xFF), dc = static_cast<float>((d >> shift) & 0xFF);
        out |= (static_cast<uint32_t>(a * sc + (1.0f - a) * dc) & 0xFF) << shift;
    }
    const uint32_t mixed = static_cast<uint32_t>((1.0f - a) * static_cast<float>(da) + static_cast<float>(sa) * a) & 0xFF;
    return out | std::max(da, mixed) << 24;
}

TEST(BlendRect, RunsOfOpaqueClearAndPartPixelsBlendAsEachPixelAlone)
{
    // Rows of 29 pixels (three groups of eight and a tail), each row a mix:
    // an opaque group, a clear group, a group with one partial pixel, and
    // groups whose alphas differ pixel by pixel.
    constexpr int kW = 29, kH = 4;
    Picture source(kW, kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t color = static_cast<uint32_t>(x * 37 + y * 11) & 0xFFFFFF;
            uint32_t alpha = 0;
            switch ((x / 8 + y) % 4) {
            case 0: alpha = 0xFF; break;
            case 1: alpha = 0; break;
            case 2: alpha = x % 8 == 5 ? 0x80 : 0xFF; break;
            default: alpha = static_cast<uint32_t>(x * 53 + y * 7) & 0xFF; break;
            }
            source.pixels[static_cast<size_t>(y) * kW + x] = alpha << 24 | color;
        }
    Picture target(kW + 3, kH, 0);
    for (size_t i = 0; i < target.pixels.size(); ++i)
        target.pixels[i] = static_cast<uint32_t>(i * 2654435761u);
    const Picture before = target;
    BlendRect(source.surface, 0, 0, kW, kH, target.surface, 3, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW + 3; ++x) {
            const uint32_t d = before.At(x, y);
            const uint32_t expected = x < 3 ? d : FloatBlend(source.At(x - 3, y), d);
            EXPECT_EQ(target.At(x, y), expected) << x << "," << y;
            if (x >= 3) {
                EXPECT_EQ(BlendPixel(source.At(x - 3, y), d), expected) << x << "," << y;
            }
        }
}

} // namespace
