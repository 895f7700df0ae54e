/*
 * Checks two layer-16 screen effects. The dimming fades a black overlay in by 5 alpha per update
 * up to 195 and holds there. On an "off" placement the latest dimming still running fades out, and
 * the request, itself a dimming on the layer, goes at the end of its frame. The argument picks an
 * even overlay or a gradient in one of four directions. The opening eye fades two lid pictures in,
 * moves them apart and back, then slides them off screen. Further tests cover a missing board
 * manager, a missing scene, a missing lid picture and Finalize called twice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/catalogue/DimEffect.h"
#include "effects/catalogue/OpeningEyeEffect.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using Effects::DimEffect;
using Effects::OpeningEyeEffect;

namespace {

class DimmingTest : public CatalogueFixture {
protected:
    DimEffect* Dim(const std::string& argument = "")
    {
        return static_cast<DimEffect*>(Place(DimEffect::RegisteredName, argument));
    }
    int Alpha(const DimEffect* dim) const { return dim->GetBoard()->quad->alpha; }
    // Counts everything on layer 16, "off" requests included, since nothing else is placed there.
    size_t DimsOnLayer() const
    {
        std::vector<Objects::Object*> layer;
        scene->GetObjectManager().GetLayerObjects(16, layer);
        return layer.size();
    }
};

} // namespace

TEST_F(DimmingTest, ItFadesInHoldsAndFadesOutAfterOff)
{
    const size_t before = manager->GetBoardCount();
    DimEffect* dim = Dim();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->layer, 16);
    EXPECT_EQ(dim->GetPhase(), DimEffect::FadingIn);
    EXPECT_EQ(Alpha(dim), 0);
    // The gradient test divides y by this same height of 578.
    EXPECT_EQ(dim->GetBoard()->GetWidth(), 1024);
    EXPECT_EQ(dim->GetBoard()->GetHeight(), 578);
    struct Row {
        int update;
        int phase;
        int alpha;
    };
    int update = 0;
    // Resets update to 0 on each call, steps forward to each row's count, and checks phase and
    // alpha there; rows must rise.
    auto follow = [&](DimEffect* effect, std::initializer_list<Row> rows) {
        update = 0;
        for (const Row& row : rows) {
            while (update < row.update) {
                Step();
                ++update;
            }
            SCOPED_TRACE(row.update);
            EXPECT_EQ(effect->GetPhase(), row.phase);
            EXPECT_EQ(Alpha(effect), row.alpha);
        }
    };
    // Fade-in adds 5 per update: 10 updates give 50 and 39 give 195. Update 40 switches to holding
    // (phase 2) without changing alpha.
    follow(dim, {{1, 1, 5}, {10, 1, 50}, {39, 1, 195}, {40, 2, 195}, {60, 2, 195}});
    EXPECT_FALSE(dim->IsEnding());

    // Placing "off" sets the running dimming to fading out at once, before any update, and adds
    // the request itself to the layer.
    ASSERT_NE(Dim("off"), nullptr);
    EXPECT_EQ(dim->GetPhase(), DimEffect::FadingOut);
    EXPECT_TRUE(dim->IsEnding());
    EXPECT_EQ(DimsOnLayer(), 2u);
    // The first update after the off keeps 195, and each later one takes 5, so update 39 gives 195
    // - 38 x 5 = 5. Update 40 reaches done (phase 4) with alpha left at 5.
    follow(dim, {{1, 3, 195}, {2, 3, 190}, {39, 3, 5}, {40, 4, 5}});
    // The "off" went at the end of the frame it came in.
    EXPECT_EQ(DimsOnLayer(), 1u);
    EXPECT_TRUE(dim->IsEnding());
    // The dimming leaves the layer one update after reaching done.
    Step();
    EXPECT_EQ(DimsOnLayer(), 0u);
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(DimmingTest, OffDuringAFadeJumpsToFullStrengthAndFadesFromThere)
{
    DimEffect* dim = Dim("上下");
    Steps(10);
    // Ten fade-in updates give 50; the off makes the next update jump to 195 instead of fading
    // from 50.
    EXPECT_EQ(Alpha(dim), 50);
    Dim("off");
    Step();
    EXPECT_EQ(Alpha(dim), 195);
    // Nine more updates take 5 each: 195 - 45 = 150.
    Steps(9);
    EXPECT_EQ(Alpha(dim), 150);
    // Off again during the fade-out: it starts over from 195.
    Dim("off");
    Step();
    EXPECT_EQ(Alpha(dim), 195);
    EXPECT_EQ(dim->GetPhase(), DimEffect::FadingOut);
}

TEST_F(DimmingTest, OffReachesTheLastRunningDimmingAndNeverAnotherOff)
{
    // Both dimmings are holding by update 40, so after 45 both are at full strength.
    DimEffect* first = Dim("左右");
    DimEffect* second = Dim("右左");
    Steps(45);
    Dim("off");
    Step();
    // The off reaches the dimming placed last, and the earlier one keeps holding.
    EXPECT_EQ(second->GetPhase(), DimEffect::FadingOut);
    EXPECT_EQ(first->GetPhase(), DimEffect::Holding);
    Steps(40);
    EXPECT_EQ(DimsOnLayer(), 1u); // the second went
    Dim("off");
    Step();
    // With the second dimming gone, the next off finds the first.
    EXPECT_EQ(first->GetPhase(), DimEffect::FadingOut);
    Steps(40);
    EXPECT_EQ(DimsOnLayer(), 0u);

    // Two "off" tags in one frame: the later dimming fades, both requests go
    // at the end of the frame, and a third "off" still finds a dimming.
    first = Dim();
    second = Dim();
    Steps(45);
    Dim("off");
    Dim("off");
    // Two dimmings and two requests are on the layer until the frame ends.
    EXPECT_EQ(DimsOnLayer(), 4u);
    Step();
    EXPECT_EQ(DimsOnLayer(), 2u);
    EXPECT_EQ(second->GetPhase(), DimEffect::FadingOut);
    // The second request reached neither the first dimming nor the first request.
    EXPECT_EQ(first->GetPhase(), DimEffect::Holding);
    Steps(40);
    EXPECT_EQ(DimsOnLayer(), 1u);
    Dim("off");
    Step();
    EXPECT_EQ(first->GetPhase(), DimEffect::FadingOut);
    // Removes the first dimming while it is still fading.
    effects.ClearAll();
}

TEST_F(DimmingTest, OffWithNothingToEndAndADimmingWithoutItsSceneGoAtOnce)
{
    const size_t before = manager->GetBoardCount();
    Testing::LogCapture log;
    // An off with no dimming to end is still placed and logs nothing.
    ASSERT_NE(Dim("off"), nullptr);
    // Created with no scene, it gets no board; AddToLayer puts it on layer 16 all the same.
    Effects::Effect* orphan = effects.CreateEffect(DimEffect::RegisteredName, "", "", nullptr);
    ASSERT_TRUE(Effects::Effect::AddToLayer(orphan));
    EXPECT_EQ(static_cast<DimEffect*>(orphan)->GetBoard(), nullptr);
    EXPECT_EQ(DimsOnLayer(), 2u);
    // Both the lone request and the sceneless dimming go after a single update.
    Step();
    EXPECT_EQ(DimsOnLayer(), 0u);
    EXPECT_EQ(manager->GetBoardCount(), before);
    EXPECT_TRUE(log.Messages().empty()) << log.All();
}

TEST_F(DimmingTest, ADirectionIsTheWholeArgumentAndAnyOtherTextDimsEvenly)
{
    struct Row {
        const char* argument;
        int topLeft, bottomLeft, topRight, bottomRight;
        bool logged;
    };
    // The first word of a direction pair marks the end at full strength, 195, and the other end
    // gets 76. So 上下 is strongest at the top, 下上 at the bottom, 左右 at the left and 右左 at the
    // right. A trailing space, or OFF in capitals, is not an exact match: it dims evenly and logs
    // the direction message.
    const std::vector<Row> rows = {
        {"", 195, 195, 195, 195, false},   {"上下", 195, 76, 195, 76, false}, {"下上", 76, 195, 76, 195, false},
        {"左右", 195, 195, 76, 76, false}, {"右左", 76, 76, 195, 195, false}, {"上下 ", 195, 195, 195, 195, true},
        {"OFF", 195, 195, 195, 195, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        Testing::LogCapture log;
        DimEffect* dim = Dim(row.argument);
        ASSERT_NE(dim, nullptr);
        // Thirty-nine updates bring alpha to its full 195.
        Steps(39);
        auto& quad = *dim->GetBoard()->quad;
        // Writes the quad's alpha and colours into its vertices so their diffuse values can be
        // read.
        quad.ApplyColors();
        const auto* v = quad.GetVertices();
        EXPECT_EQ(v[Drawing::Vertex::TopLeft].diffuse >> 24, static_cast<uint32_t>(row.topLeft));
        EXPECT_EQ(v[Drawing::Vertex::BottomLeft].diffuse >> 24, static_cast<uint32_t>(row.bottomLeft));
        EXPECT_EQ(v[Drawing::Vertex::TopRight].diffuse >> 24, static_cast<uint32_t>(row.topRight));
        EXPECT_EQ(v[Drawing::Vertex::BottomRight].diffuse >> 24, static_cast<uint32_t>(row.bottomRight));
        // The overlay colour is black; only its alpha varies.
        EXPECT_EQ(v[Drawing::Vertex::TopLeft].diffuse & 0x00FFFFFFu, 0u);
        if (row.logged) {
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0], "薄暗く：方向の指定が不正です。");
        } else {
            EXPECT_TRUE(log.Messages().empty()) << log.All();
        }
        effects.ClearAll();
    }
}

TEST_F(DimmingTest, TheGradientDarkensTheSceneAsInterpolated)
{
    // A mid-grey background lets darkening show equally in every channel.
    const int grey = 0x80;
    struct Point {
        int x, y;
    };
    const std::vector<Point> points = {{0, 0}, {1023, 0}, {0, 575}, {1023, 575}, {512, 288}};
    for (const char* argument : {"上下", "右左", ""}) {
        SCOPED_TRACE(argument);
        DimEffect* dim = Dim(argument);
        // DrawnFrame runs the 39th update, where alpha reaches 195, and then draws.
        Steps(38);
        const Testing::Picture frame = DrawnFrame(0xFF808080u); // board alpha 195
        ASSERT_EQ(Alpha(dim), 195);
        auto& quad = *dim->GetBoard()->quad;
        quad.ApplyColors();
        const auto* v = quad.GetVertices();
        const double tl = v[Drawing::Vertex::TopLeft].diffuse >> 24;
        const double tr = v[Drawing::Vertex::TopRight].diffuse >> 24;
        const double bl = v[Drawing::Vertex::BottomLeft].diffuse >> 24;
        for (const Point& p : points) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            // Linear across the quad in the one direction each case varies.
            const double fx = (p.x + 0.5) / 1024.0;
            // Pixel centres become fractions of the board: (512, 288) gives fx = 512.5 / 1024 and
            // fy = 288.5 / 578, each about 0.5. For the even case both differences below are zero.
            const double fy = (p.y + 0.5) / 578.0;
            const double a = tl + (tr - tl) * fx + (bl - tl) * fy;
            // The expected value is black over grey at the interpolated alpha, with one unit
            // allowed for rounding.
            const int expected = Over(0, grey, static_cast<int>(std::lround(a)));
            const uint32_t c = frame.At(p.x, p.y);
            EXPECT_LE(std::abs(Red(c) - expected), 1);
            EXPECT_EQ(Red(c), Green(c));
            EXPECT_EQ(Red(c), Blue(c));
        }
        effects.ClearAll();
    }
}

TEST_F(DimmingTest, EndingIsAnsweredFromTheOffOn)
{
    // A minimal effect that never finishes, showing that the base class answers IsEnding with
    // false.
    struct Base : Effects::Effect {
        void Initialize() override {}
        void Update() override {}
        void Draw() override {}
        bool IsFinished() const override { return false; }
    } base;
    EXPECT_FALSE(base.IsEnding());
    DimEffect* dim = Dim();
    EXPECT_FALSE(dim->IsEnding());
    Steps(50);
    EXPECT_FALSE(dim->IsEnding());
    Dim("off");
    // The dimming is ending from the moment the off is placed, before any update.
    EXPECT_TRUE(dim->IsEnding());
    Steps(40);
    // Forty updates after the off it is done and still reports ending.
    EXPECT_EQ(dim->GetPhase(), DimEffect::Done);
    EXPECT_TRUE(dim->IsEnding());
    effects.ClearAll();
}

TEST_F(DimmingTest, FinalizeTwiceGivesEachBoardBackOnce)
{
    // Lid pictures let the opening eye make its boards; the dimming makes its board without a
    // picture.
    Solid(std::string("Effect/目を開く/mewohirakuTop.png"), 16, 16, 0xFF000000u);
    Solid(std::string("Effect/目を開く/mewohirakuBottom.png"), 16, 16, 0xFF000000u);
    const size_t before = manager->GetBoardCount();
    for (const char* name : {DimEffect::RegisteredName, OpeningEyeEffect::RegisteredName}) {
        SCOPED_TRACE(name);
        // Created with the scene but never added to a layer, so Finalize is called by hand.
        Effects::Effect* effect = effects.CreateEffect(name, "", "", scene);
        ASSERT_NE(effect, nullptr);
        EXPECT_GT(manager->GetBoardCount(), before);
        effect->Finalize();
        effect->Finalize();
        EXPECT_EQ(manager->GetBoardCount(), before);
        // Draw and Update still run after Finalize has taken the boards away.
        effect->Draw();
        effect->Update();
        // Deleting the effect gives nothing back a second time.
        delete effect;
        EXPECT_EQ(manager->GetBoardCount(), before);
    }
}

namespace {

class OpeningEyeTest : public CatalogueFixture {
protected:
    // The lid colour, also used below to work out the expected blend.
    static constexpr uint32_t kLid = 0xFF301020u;

    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // Each lid: opaque on its half of the screen, transparent beyond.
        WritePicture("Effect/目を開く/mewohirakuTop.png", 1024, 576,
                     [](int, int y) { return y < 288 ? kLid : 0x00000000u; });
        WritePicture("Effect/目を開く/mewohirakuBottom.png", 1024, 576,
                     [](int, int y) { return y >= 288 ? kLid : 0x00000000u; });
    }
    OpeningEyeEffect* Eyes() { return static_cast<OpeningEyeEffect*>(Place(OpeningEyeEffect::RegisteredName)); }
};

// One checkpoint: update count, phase number, lid alpha, and the y of the upper and lower lids.
struct EyeRow {
    int update;
    int phase;
    int alpha;
    int upper;
    int lower;
};

} // namespace

TEST_F(OpeningEyeTest, TheLidsFadeInBlinkRestAndSlideOut)
{
    const size_t before = manager->GetBoardCount();
    OpeningEyeEffect* eyes = Eyes();
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->layer, 16);
    // Lids fade in to alpha 248 by update 39. Phase 2 then moves them to y -3 and 3 at update 41
    // and to ±199 at 134, then back to ±28 by 220, resting there to 250. Phase 3 runs from 251 (±9
    // at 252) to ±576, the lid picture's full height, at 311, and update 312 reaches phase 4.
    const std::vector<EyeRow> rows = {
        {1, 1, 6, 0, 0},         {39, 1, 248, 0, 0},     {40, 2, 248, 0, 0},   {41, 2, 248, -3, 3},
        {134, 2, 248, -199, 199}, {220, 2, 248, -28, 28}, {250, 2, 248, -28, 28}, {251, 3, 248, -28, 28},
        {252, 3, 248, -9, 9},    {311, 3, 248, -576, 576}, {312, 4, 248, -576, 576},
    };
    int update = 0;
    for (const EyeRow& row : rows) {
        while (update < row.update) {
            Step();
            ++update;
        }
        SCOPED_TRACE(row.update);
        EXPECT_EQ(eyes->GetPhase(), row.phase);
        for (const Drawing::TextureBoard* lid : {eyes->GetUpperLid(), eyes->GetLowerLid()}) {
            EXPECT_EQ(lid->quad->alpha, row.alpha);
            // Both lids stay at x 0 throughout.
            EXPECT_EQ(lid->x, 0);
        }
        EXPECT_EQ(eyes->GetUpperLid()->y, row.upper);
        EXPECT_EQ(eyes->GetLowerLid()->y, row.lower);
    }
    EXPECT_TRUE(OnLayer16(eyes));
    Step(); // 313
    // The effect leaves the layer on update 313, one update after reaching phase 4.
    EXPECT_FALSE(OnLayer16(eyes));
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(OpeningEyeTest, AtTheWidestTheLidsCoverOnlyTheTopAndBottom)
{
    ASSERT_NE(Eyes(), nullptr);
    Steps(133);
    const uint32_t background = 0xFFC0D0E0u;
    // The upper lid's opaque rows 0 to 287, moved up 199, cover rows 0 to 88. The lower lid's rows
    // 288 to 575, moved down 199, cover 487 to 575. Rows 89 to 486 are left to the background.
    const Testing::Picture frame = DrawnFrame(background); // update 134: lids at -199 and 199
    // Each channel of the lid is blended over the background at alpha 248.
    const uint32_t lid = static_cast<uint32_t>(Over(Red(kLid), Red(background), 248)) << 16 |
                         static_cast<uint32_t>(Over(Green(kLid), Green(background), 248)) << 8 |
                         static_cast<uint32_t>(Over(Blue(kLid), Blue(background), 248));
    for (const int y : {0, 88, 487, 575}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(frame.Rgb(512, y), lid);
    }
    for (const int y : {89, 288, 486}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(frame.Rgb(512, y), background & 0x00FFFFFFu);
    }
}

TEST_F(OpeningEyeTest, EachLidRunsOnItsOwnWhenTheOtherIsMissing)
{
    for (const char* missing : {"mewohirakuTop.png", "mewohirakuBottom.png"}) {
        SCOPED_TRACE(missing);
        const std::string path = TextureFolder() + "Effect/目を開く/" + missing;
        // Keeps the picture's bytes so it can be written back for the next row.
        const std::string bytes = Testing::ReadFile(path);
        std::filesystem::remove(path);
        Testing::LogCapture log;
        OpeningEyeEffect* eyes = Eyes();
        ASSERT_NE(eyes, nullptr);
        // The failed load is logged with the missing file's name.
        EXPECT_TRUE(log.Contains(missing));
        const bool upperMissing = std::string(missing) == "mewohirakuTop.png";
        EXPECT_EQ(eyes->GetUpperLid() == nullptr, upperMissing);
        EXPECT_EQ(eyes->GetLowerLid() == nullptr, !upperMissing);
        Steps(133);
        const Testing::Picture frame = DrawnFrame(0xFFFFFFFFu);
        // The white background shows where the missing lid would be.
        EXPECT_EQ(frame.Rgb(512, 0) == 0xFFFFFFu, upperMissing);
        EXPECT_EQ(frame.Rgb(512, 575) == 0xFFFFFFu, !upperMissing);
        const Drawing::TextureBoard* present = upperMissing ? eyes->GetLowerLid() : eyes->GetUpperLid();
        EXPECT_EQ(std::abs(present->y), 199);
        // 133 + 1 + 178 = 312 updates: the same timing as with both lids, so it leaves on update
        // 313.
        Steps(178);
        EXPECT_TRUE(OnLayer16(eyes));
        Step();
        EXPECT_FALSE(OnLayer16(eyes));
        // Restores the picture before the next row removes the other lid.
        game.Write("Resource/Texture/Effect/目を開く/" + std::string(missing), bytes);
    }
}

TEST_F(OpeningEyeTest, WithoutItsSceneItDrawsNothingAndStaysUntilCleared)
{
    const size_t before = manager->GetBoardCount();
    Effects::Effect* eyes = effects.CreateEffect(OpeningEyeEffect::RegisteredName, "", "", nullptr);
    ASSERT_TRUE(Effects::Effect::AddToLayer(eyes));
    // Without a scene no lid board is made.
    EXPECT_EQ(manager->GetBoardCount(), before);
    Steps(400);
    // It never finishes on its own, even after 400 updates.
    EXPECT_TRUE(OnLayer16(eyes));
    const Testing::Picture frame = DrawOnly(0xFF102030u);
    // The top row shows the background unchanged where the upper lid would be.
    EXPECT_EQ(frame.Rgb(512, 0), 0x102030u);
    effects.ClearAll();
    EXPECT_FALSE(OnLayer16(eyes));
}

TEST_F(DimmingTest, WithoutItsBoardTheDimmingStillRunsItsPhases)
{
    // No board manager: the overlay cannot be made.
    manager.reset();
    // Run by hand outside any layer, with the scene set before Initialize.
    DimEffect dim;
    dim.name = DimEffect::RegisteredName;
    dim.SetOwningScene(scene);
    dim.Initialize();
    EXPECT_EQ(dim.GetBoard(), nullptr);
    EXPECT_EQ(dim.GetPhase(), DimEffect::FadingIn);
    for (int update = 0; update < 40; ++update) {
        // Draw without a board runs on every update here.
        dim.Update();
        dim.Draw();
    }
    EXPECT_EQ(dim.GetPhase(), DimEffect::Holding);
    dim.FadeOut();
    for (int update = 0; update < 40; ++update)
        dim.Update();
    // After 40 fade-out updates it is not yet finished, and the 41st update finishes it. This
    // matches the extra update the layered run needs before the dimming is removed.
    EXPECT_FALSE(dim.IsFinished());
    dim.Update();
    EXPECT_TRUE(dim.IsFinished());
    dim.Finalize();
    // Gives the fixture a board manager again.
    manager = std::make_unique<Drawing::TextureBoardManager>();
}
