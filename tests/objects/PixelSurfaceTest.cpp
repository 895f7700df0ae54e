#include <chrono>
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "objects/PixelSurface.h"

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

} // namespace
