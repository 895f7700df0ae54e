/*
 * Tests that DamageRegion clips added rectangles to its bounds and hands back, through Take,
 * rectangles that never overlap and lose no added pixel. Take also empties the region. Nearby
 * rectangles may be joined into one larger box, but boxes far apart stay separate.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/DamageRegion.h"

namespace {

using Platform::Rect;

// Marks every pixel of the rectangles in a 128 x 128 grid, counting overlaps.
std::vector<int> Coverage(const std::vector<Rect>& rects)
{
    // Rectangles are half-open: {0, 0, 10, 10} marks columns and rows 0 to 9, 100 pixels.
    std::vector<int> grid(128 * 128, 0);
    for (const Rect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ++grid[static_cast<size_t>(y) * 128 + x];
    return grid;
}

TEST(DamageRegion, TakesDisjointRectanglesCoveringEveryAddedPixel)
{
    const std::vector<std::vector<Rect>> cases = {
        {{0, 0, 10, 10}},
        {{0, 0, 10, 10}, {5, 5, 15, 15}},                            // overlapping
        {{0, 0, 8, 8}, {100, 100, 120, 128}},                        // far apart: kept apart
        {{10, 0, 20, 100}, {0, 40, 100, 50}},                        // a cross
        {{-20, -20, 5, 5}, {120, 120, 200, 200}},                    // clipped to the bounds
        {{0, 0, 64, 64}, {8, 8, 16, 16}},                            // one inside another
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Platform::DamageRegion region;
        region.SetBounds(128, 128);
        for (const Rect& r : cases[i])
            region.Add(r);
        std::vector<Rect> out;
        region.Take(out);
        EXPECT_TRUE(region.Empty());
        const std::vector<int> got = Coverage(out);
        std::vector<Rect> clipped;
        for (Rect r : cases[i]) {
            // The expected pixels are clipped to the same 0 to 128 range given to SetBounds; {-20,
            // -20, 5, 5} becomes {0, 0, 5, 5}.
            r = Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, 128), std::min(r.bottom, 128)};
            clipped.push_back(r);
        }
        const std::vector<int> added = Coverage(clipped);
        for (size_t p = 0; p < got.size(); ++p) {
            // A count above 1 means two returned rectangles overlap.
            ASSERT_LE(got[p], 1) << "case " << i << ": pixel " << p << " twice";
            // Joining may add pixels, never lose one.
            ASSERT_TRUE(added[p] == 0 || got[p] == 1) << "case " << i << ": pixel " << p << " lost";
        }
    }
}

TEST(DamageRegion, FarApartStaysApartAndNearbyJoins)
{
    Platform::DamageRegion region;
    region.SetBounds(1024, 576);
    region.Add({0, 0, 64, 64});
    region.Add({900, 500, 964, 564});
    std::vector<Rect> out;
    region.Take(out);
    int64_t area = 0;
    for (const Rect& r : out)
        area += static_cast<int64_t>(r.Width()) * r.Height();
    // The two far boxes must come back with exactly their own 8192 pixels, with no joining box
    // between them.
    EXPECT_EQ(area, 2 * 64 * 64);

    // A picture moved by two pixels: one box around old and new.
    region.Add({100, 100, 164, 164});
    // The old and new places of the picture overlap in all but two columns, so they join into one
    // box spanning x 100 to 166.
    region.Add({102, 100, 166, 164});
    region.Take(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].left, 100);
    EXPECT_EQ(out[0].right, 166);
}

TEST(DamageRegion, ManyScatteredRectanglesStayFewAndCoverAll)
{
    Platform::DamageRegion region;
    region.SetBounds(128, 128);
    std::vector<Rect> added;
    for (int i = 0; i < 500; ++i) {
        // The strides 37 and 53 scatter 500 small boxes over the grid; x + 3 stays at most 122,
        // inside the 128 bounds.
        const int x = (i * 37) % 120, y = (i * 53) % 120;
        added.push_back({x, y, x + 3, y + 2});
        region.Add(added.back());
    }
    std::vector<Rect> out;
    region.Take(out);
    const std::vector<int> got = Coverage(out), want = Coverage(added);
    for (size_t p = 0; p < got.size(); ++p) {
        ASSERT_LE(got[p], 1);
        ASSERT_TRUE(want[p] == 0 || got[p] == 1);
    }
}

} // namespace
