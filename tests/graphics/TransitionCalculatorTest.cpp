#include <algorithm>
#include <random>

#include "platform/ImageCodec.h"
#include "platform/RasterKernels.h"
#include "tests/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"
#include "util/TransitionCalculator.h"

namespace {

using Testing::GraphicsFixture;

class TransitionTest : public GraphicsFixture {
protected:
    Platform::TexturePtr Make(int w, int h, uint32_t (*f)(int, int))
    {
        Platform::TexturePtr t;
        EXPECT_EQ(Device()->CreateTexture(w, h, Platform::UsageNone, Platform::PixelFormat::A8R8G8B8,
                                          Platform::Pool::Managed, t),
                  Platform::GfxResult::Ok);
        Fill(t, f);
        return t;
    }
    static std::vector<int> AlphaRow(const Platform::TexturePtr& t, int y)
    {
        const auto px = Pixels(t);
        std::vector<int> row;
        for (int x = 0; x < t->Width(); ++x)
            row.push_back(static_cast<int>(px[static_cast<size_t>(y) * t->Width() + x] >> 24));
        return row;
    }
};

// A left-to-right black-to-white rule over an opaque picture: column x has
// rule value 51 x.
TEST_F(TransitionTest, HidingFadesBandsFromTheLowestRuleValues)
{
    auto target = Make(6, 2, [](int, int) { return 0xFF808080u; });
    auto rule = Make(6, 2, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(51 * x) * 0x010101u; });
    Utility::TransitionCalculator wipe;
    wipe.SetupWithRule(target, rule, 100, 51, false);
    ASSERT_TRUE(wipe.IsActive());
    // After set-up the alpha already shows the rule: black is transparent.
    EXPECT_EQ(AlphaRow(target, 0), (std::vector<int>{0, 51, 102, 153, 204, 255}));
    EXPECT_TRUE(wipe.Step()); // window 51..102
    EXPECT_EQ(AlphaRow(target, 0), (std::vector<int>{0, 0, 2, 153, 204, 255}));
    EXPECT_TRUE(wipe.Step()); // the front moved on: 102..153
    EXPECT_EQ(AlphaRow(target, 0), (std::vector<int>{0, 0, 0, 53, 204, 255}));
    EXPECT_TRUE(wipe.Step()); // 153..204
    EXPECT_EQ(AlphaRow(target, 1), (std::vector<int>{0, 0, 0, 0, 104, 255}));
    int guard = 0;
    while (wipe.Step() && ++guard < 100) {
    }
    // Ends when only rule value 255 is left visible (low = high = 255):
    // those pixels keep what alpha they still have.
    EXPECT_EQ(AlphaRow(target, 0), (std::vector<int>{0, 0, 0, 0, 0, 55}));
    EXPECT_FALSE(wipe.Step());
}

TEST_F(TransitionTest, ShowingRestoresUpToTheInitialAlpha)
{
    auto target = Make(4, 1, [](int x, int) { return x == 3 ? 0x80FFFFFFu : 0xFFFFFFFFu; });
    auto rule = Make(4, 1, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(85 * x) * 0x010101u; });
    Utility::TransitionCalculator wipe;
    wipe.SetupWithRule(target, rule, 255, 128, true);
    EXPECT_EQ(AlphaRow(target, 0), (std::vector<int>{0, 85, 170, 128}));
    int steps = 0;
    while (wipe.Step() && ++steps < 100) {
    }
    // Rule value 0 never counts as below its initial alpha at the end.
    EXPECT_EQ(AlphaRow(target, 0), (std::vector<int>{0, 255, 255, 128}));
}

TEST_F(TransitionTest, RuleOfAnotherSizeTouchesOnlyTheCommonArea)
{
    auto target = Make(8, 8, [](int, int) { return 0xFFFFFFFFu; });
    auto small = Make(3, 2, [](int, int) { return 0xFF000000u; });
    Utility::TransitionCalculator wipe;
    wipe.SetupWithRule(target, small, 10, 10, false);
    const auto px = Pixels(target);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(px[static_cast<size_t>(y) * 8 + x] >> 24, (x < 3 && y < 2) ? 0u : 255u) << x << "," << y;
    while (wipe.Step()) {
    }
    // A rule larger than the target is bounded by the target.
    auto big = Make(32, 32, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x * 8) * 0x010101u; });
    Utility::TransitionCalculator other;
    other.SetupWithRule(target, big, 5, 3, false);
    int guard = 0;
    while (other.Step() && ++guard < 1000) {
    }
    EXPECT_LT(guard, 1000);
}

TEST_F(TransitionTest, MissingRuleOrTargetLeavesTheWipeInactive)
{
    auto target = Make(2, 2, [](int, int) { return 0xFFFFFFFFu; });
    Testing::LogCapture log;
    Utility::TransitionCalculator wipe;
    wipe.Setup(target, "Rule/none.png", 10, 10, true);
    EXPECT_FALSE(wipe.IsActive());
    EXPECT_FALSE(wipe.Step());
    EXPECT_TRUE(log.Contains("ファイルが見つかりません。(none.png)"));
    wipe.SetupWithRule(nullptr, target, 10, 10, true);
    EXPECT_FALSE(wipe.Step());
}

// The wipe as plainly as it can be written, two passes a step over the
// whole common area: first the end of the window (the lowest rule value
// still visible when hiding, the highest below its first alpha when
// showing), then the alphas inside the window moved by the speed.
struct PlainWipe {
    std::vector<uint32_t> pixels; // the target's, row after row
    std::vector<int> rule, initial;
    int targetWidth = 0, w = 0, h = 0;
    int speed = 1, threshold = 0;
    bool show = false;

    PlainWipe(std::vector<uint32_t> target, int tw, int th, const std::vector<uint32_t>& rulePicture, int rw, int rh,
              int speedIn, int thresholdIn, bool showIn)
        : pixels(std::move(target)), targetWidth(tw), w(std::min(tw, rw)), h(std::min(th, rh)),
          speed(std::clamp(speedIn, 1, 255)), threshold(thresholdIn), show(showIn)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int a = static_cast<int>(Pixel(x, y) >> 24);
                const int red = static_cast<int>(rulePicture[static_cast<size_t>(y) * rw + x] >> 16 & 0xFF);
                rule.push_back(red * a / 255);
                initial.push_back(a);
                SetAlpha(x, y, red * a / 255);
            }
    }
    uint32_t& Pixel(int x, int y) { return pixels[static_cast<size_t>(y) * targetWidth + x]; }
    int Alpha(int x, int y) { return static_cast<int>(Pixel(x, y) >> 24); }
    void SetAlpha(int x, int y, int a) { Pixel(x, y) = (Pixel(x, y) & 0x00FFFFFFu) | static_cast<uint32_t>(a) << 24; }

    bool Step()
    {
        int low = 0, high = 0;
        if (!show) {
            low = 255;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (Alpha(x, y) != 0)
                        low = std::min(low, rule[static_cast<size_t>(y * w + x)]);
            high = std::min(low + threshold, 255);
        } else {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (Alpha(x, y) < initial[static_cast<size_t>(y * w + x)])
                        high = std::max(high, rule[static_cast<size_t>(y * w + x)]);
            low = std::max(high - threshold, 0);
        }
        if (low == high)
            return false;
        bool moved = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int r = rule[static_cast<size_t>(y * w + x)];
                if (r < low || r > high)
                    continue;
                moved = true;
                const int a = Alpha(x, y);
                SetAlpha(x, y, show ? std::min(a + speed, initial[static_cast<size_t>(y * w + x)]) : std::max(a - speed, 0));
            }
        return moved;
    }
};

// The wipe against the plain one, pixel for pixel and answer for answer at
// every step until both end, with every instruction set: random rule
// pictures over random alphas (clear and opaque runs among them), widths
// that leave every vector length's tail, rule pictures larger and smaller
// than the target, both modes, and speeds and thresholds from the slowest
// to past the whole range (a threshold of 0 ends at once, a negative one
// moves nothing).
TEST_F(TransitionTest, EveryStepMatchesThePlainTwoPassWipe)
{
    struct Size {
        int tw, th, rw, rh;
    };
    const Size sizes[] = {{131, 3, 131, 3}, {67, 4, 70, 5}, {45, 3, 37, 2}};
    std::vector<const Platform::KernelTable*> tables = {&Platform::ScalarKernels()};
    for (const Platform::KernelTable* t : {Platform::Sse2Kernels(), Platform::Avx2Kernels(), Platform::Avx512Kernels()})
        if (t != nullptr)
            tables.push_back(t);
    struct Restore {
        ~Restore() { Platform::OverrideKernels(nullptr); }
    } restore;
    std::mt19937 rng(81);
    int longest = 0;
    for (const Platform::KernelTable* table : tables) {
        Platform::OverrideKernels(table);
        for (const Size& size : sizes)
            for (bool show : {false, true})
                for (int speed : {5, 40, 255})
                    for (int threshold : {1, 32, 128, 255, 400, 0, -3}) {
                        std::vector<uint32_t> picture(static_cast<size_t>(size.tw) * size.th);
                        for (size_t i = 0; i < picture.size(); ++i) {
                            const uint32_t colour = rng() & 0x00FFFFFFu;
                            const uint32_t run = static_cast<uint32_t>(i / 7 % 4);
                            picture[i] = colour | (run == 0 ? 0u : run == 1 ? 0xFF000000u : rng() & 0xFF000000u);
                        }
                        std::vector<uint32_t> rulePicture(static_cast<size_t>(size.rw) * size.rh);
                        for (uint32_t& p : rulePicture)
                            p = 0xFF000000u | (rng() & 0xFFu) * 0x010101u;
                        auto target = Make(size.tw, size.th, [](int, int) { return 0u; });
                        auto rule = Make(size.rw, size.rh, [](int, int) { return 0u; });
                        Fill(target, [&](int x, int y) { return picture[static_cast<size_t>(y) * size.tw + x]; });
                        Fill(rule, [&](int x, int y) { return rulePicture[static_cast<size_t>(y) * size.rw + x]; });
                        PlainWipe plain(picture, size.tw, size.th, rulePicture, size.rw, size.rh, speed, threshold, show);
                        Utility::TransitionCalculator wipe;
                        wipe.SetupWithRule(target, rule, speed, threshold, show);
                        const std::string what = std::string(table->name) + " " + std::to_string(size.tw) + " wide " +
                                                 (show ? "show" : "hide") + " speed " + std::to_string(speed) +
                                                 " threshold " + std::to_string(threshold);
                        ASSERT_EQ(Pixels(target), plain.pixels) << what << " after set-up";
                        int steps = 0;
                        for (bool going = true; going; ++steps) {
                            going = plain.Step();
                            ASSERT_EQ(wipe.Step(), going) << what << " step " << steps;
                            ASSERT_EQ(Pixels(target), plain.pixels) << what << " step " << steps;
                            ASSERT_LT(steps, 20000) << what;
                        }
                        ASSERT_FALSE(wipe.Step()) << what << " after the end";
                        longest = std::max(longest, steps);
                    }
    }
    // The slow wipes took many steps: the windows moved across the range.
    EXPECT_GT(longest, 100);
}

// The wipe on one board's picture leaves another board of the same file alone.
TEST_F(TransitionTest, WipeOnASharedPictureChangesOnlyItsBoard)
{
    Testing::TempDir dir;
    std::vector<uint32_t> px(16, 0xFFFFFFFFu);
    const std::string path = (dir.Path() / "pic.png").string();
    ASSERT_TRUE(Platform::ImageCodec::SavePng(path, px.data(), 4, 4, 16));
    Drawing::TextureBoard* a = manager->CreateBoardFromImage(path);
    Drawing::TextureBoard* b = manager->CreateBoardFromImage(path);
    auto rule = Make(4, 4, [](int, int) { return 0xFF000000u; });
    Utility::TransitionCalculator wipe;
    wipe.SetupWithRule(a->GetWritableTexture(), rule, 10, 10, false);
    EXPECT_EQ(Pixels(a->texture->GetDeviceTexture())[0] >> 24, 0u);
    EXPECT_EQ(Pixels(b->texture->GetDeviceTexture())[0] >> 24, 255u);
}

} // namespace
