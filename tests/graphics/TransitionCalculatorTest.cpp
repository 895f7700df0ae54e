#include "platform/ImageCodec.h"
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
