/*
 * Unit tests for accessories: where they wrap when they drift off the 1024 x 576 screen, how alpha
 * fades step by step, when a faded accessory leaves its manager, how clicks are hit-tested, how
 * animations are looked up, and how the picture and animations are drawn. The motion tests build
 * each accessory through Make, which calls SetupMotion. SetupMotion needs the graphics device that
 * SetUp has already started. The drawing test writes a picture sheet through the control fixture,
 * draws into a captured frame and reads back single pixels.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/Accessory.h"
#include "graphics/DirectXGraphics.h"
#include "objects/ObjectManager.h"
#include "tests/controls/ControlFixture.h"

using namespace Controls;
using Testing::EventLog;

namespace {

// The motion rules need the game screen size only: a headless device at the
// usual 1024 x 576.
class AccessoryMotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        // ASSERT_TRUE stops the test here if the headless device fails, so no motion check runs
        // without a screen size.
        ASSERT_TRUE(graphics->Initialize(nullptr, 1024, 576));
    }

    // The start point and the current point get the same values. SetupMotion is called last
    // because it reads the start point, the move per update and the board size.
    static std::unique_ptr<Accessory> Make(float sx, float sy, float mx, float my, int w, int h)
    {
        auto a = std::make_unique<Accessory>();
        a->board = {0, 0, w, h};
        a->x = a->startX = sx;
        a->y = a->startY = sy;
        a->moveX = mx;
        a->moveY = my;
        a->SetupMotion();
        return a;
    }

    std::unique_ptr<Drawing::DirectXGraphics> graphics;
};

// The accessory starts at (100, 50), moves +10 in x, and its board is 200 wide. It re-enters one
// board width left of the screen (-200) and exits at the right edge (1024), both at y 50. 1020 +
// 10 = 1030 passes 1024, so x jumps to -200. 1010 + 10 = 1020 does not, so it simply moves.
TEST_F(AccessoryMotionTest, HorizontalDriftWrapsToItsReentryPoint)
{
    auto a = Make(100.0f, 50.0f, 10.0f, 0.0f, 200, 100);
    EXPECT_FLOAT_EQ(a->reentryX, -200.0f);
    EXPECT_FLOAT_EQ(a->reentryY, 50.0f);
    EXPECT_FLOAT_EQ(a->exitX, 1024.0f);
    EXPECT_FLOAT_EQ(a->exitY, 50.0f);
    a->x = 1020.0f;
    a->Update(); // 1030 would pass the exit
    EXPECT_FLOAT_EQ(a->x, -200.0f);
    EXPECT_FLOAT_EQ(a->y, 50.0f);
    a->x = 1010.0f;
    a->Update(); // 1020 is still before it
    EXPECT_FLOAT_EQ(a->x, 1020.0f);
}

// A start left of the screen pushes the re-entry further out: -300 - 200 = -500 instead of -200.
// An upward start at y 700, below the screen, gives a re-entry y of 576 + 700. The exit is one
// board height above the top edge, -100.
TEST_F(AccessoryMotionTest, StartOutsideTheScreenWidensTheWrapRectangle)
{
    auto fromLeft = Make(-300.0f, 50.0f, 5.0f, 0.0f, 200, 100);
    EXPECT_FLOAT_EQ(fromLeft->reentryX, -500.0f);
    auto upward = Make(100.0f, 700.0f, 0.0f, -4.0f, 200, 100);
    EXPECT_FLOAT_EQ(upward->reentryY, 576.0f + 700.0f);
    EXPECT_FLOAT_EQ(upward->exitY, -100.0f);
}

// With a zero board and a move of (1, 1), the exit is where the path meets y 576. The second
// Update shows that the accessory moves on from the re-entry point instead of wrapping again.
TEST_F(AccessoryMotionTest, DiagonalThroughACornerStillWraps)
{
    // The line y = x passes the top-left corner of the wrap rectangle, where
    // the top and left edges meet.
    auto a = Make(0.0f, 0.0f, 1.0f, 1.0f, 0, 0);
    EXPECT_FLOAT_EQ(a->exitX, 576.0f);
    EXPECT_FLOAT_EQ(a->exitY, 576.0f);
    EXPECT_FLOAT_EQ(a->reentryX, 0.0f);
    EXPECT_FLOAT_EQ(a->reentryY, 0.0f);
    a->x = 576.0f;
    a->y = 576.0f;
    a->Update();
    EXPECT_FLOAT_EQ(a->x, 0.0f);
    EXPECT_FLOAT_EQ(a->y, 0.0f);
    a->Update();
    EXPECT_FLOAT_EQ(a->x, 1.0f) << "moving again after the wrap";
}

// With no move, the exit point stays 0 and Update leaves the position alone.
TEST_F(AccessoryMotionTest, StillAccessoryKeepsItsPoints)
{
    auto a = Make(100.0f, 50.0f, 0.0f, 0.0f, 200, 100);
    EXPECT_FLOAT_EQ(a->exitX, 0.0f);
    a->Update();
    EXPECT_FLOAT_EQ(a->x, 100.0f);
}

TEST(Accessory, FadesInAndOutByStepOrAtOnce)
{
    // Each case gives the fade mode, the step, the starting alpha, and the alpha expected after
    // each successive Update.
    struct Case {
        int mode, step, from;
        std::vector<int> alphas;
    };
    // Fading in clamps at 255 and fading out clamps at 0. A step of 0 jumps straight to the end.
    // After the last listed frame the mode is back to NoFade.
    const Case cases[] = {
        {Accessory::FadeIn, 100, 0, {100, 200, 255, 255}},
        {Accessory::FadeIn, 0, 0, {255, 255}},
        {Accessory::FadeOut, 100, 255, {155, 55, 0}},
        {Accessory::FadeOut, 0, 255, {0}},
    };
    for (const Case& c : cases) {
        Accessory a;
        a.fadeMode = c.mode;
        a.fadeStep = c.step;
        a.alpha = c.from;
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            a.Update();
            EXPECT_EQ(a.alpha, c.alphas[i]) << c.mode << " step " << c.step << " frame " << i;
        }
        EXPECT_EQ(a.fadeMode, Accessory::NoFade);
    }
}

// One ObjectManager::Update pass is enough for a fading-out accessory at alpha 255 to be gone from
// its layer.
TEST(Accessory, FadedOutAccessoryLeavesItsLayerAfterTheUpdatePass)
{
    Objects::ObjectManager layers;
    auto* a = new Accessory;
    a->alpha = 255;
    a->fadeMode = Accessory::FadeOut;
    layers.Add(a, 10);
    layers.Update();
    EXPECT_FALSE(layers.Contains(a));
}

// The board spans x 100.5 to 130.5 and y 50 to 70. The point at x 101 hits it, while x 130 lies on
// the excluded far edge. x -90 is where the offset draws the picture, but hit testing uses x
// without the offset. So only one press after the jump block is set gives a click.
TEST(Accessory, ClickAreaNeedsAJumpBlockAndIgnoresTheOffset)
{
    Accessory a;
    a.name = "acc";
    a.board = {0, 0, 30, 20};
    a.x = 100.5f;
    a.y = 50.0f;
    a.offsetX = -200.0f;
    EventLog log;
    log.Bind(a);
    const Utility::Point inside{101, 60}, edge{130, 60}, drawn{-90, 60};
    a.OnLeftButtonDown(&inside);
    EXPECT_TRUE(log.events.empty()) << "no jump block: never clicked";
    a.jumpBlock = "ending";
    a.OnLeftButtonDown(&inside);
    a.OnLeftButtonDown(&edge);
    a.OnLeftButtonDown(&drawn);
    EXPECT_EQ(log.events, (std::vector<std::string>{"acc:click"}));
}

// GetAnimation returns null for indexes below 0 or past the end. FindAnimation matches names
// case-sensitively. RestartAnimations leaves each animation visible and looping.
TEST(Accessory, AnimationsByIndexAndName)
{
    Accessory a;
    auto first = std::make_unique<Objects::Animation>();
    first->name = "wing";
    a.animations.push_back(std::move(first));
    EXPECT_EQ(a.GetAnimation(0)->name, "wing");
    EXPECT_EQ(a.GetAnimation(1), nullptr);
    EXPECT_EQ(a.GetAnimation(-1), nullptr);
    EXPECT_EQ(a.FindAnimation("wing"), a.GetAnimation(0));
    EXPECT_EQ(a.FindAnimation("Wing"), nullptr);
    a.RestartAnimations();
    EXPECT_EQ(a.GetAnimation(0)->visible, 1);
    EXPECT_EQ(a.GetAnimation(0)->mode, Objects::Animation::Looping);
}

} // namespace

namespace {

class AccessoryDrawTest : public Testing::ControlFixture {};

// The picture on the left half of a sheet (white), two animation frames on
// the right (pure red, pure blue): what is drawn carries the accessory's
// corner colours and alpha, on its picture and its animations alike.
TEST_F(AccessoryDrawTest, PictureAndAnimationsAreDrawnWithItsColoursAndAlpha)
{
    // The sheet is 16 x 8: columns 0 to 7 are white, 8 to 11 red and 12 to 15 blue.
    WritePicture("Accessory/petal.png", 16, 8, [](int x, int) {
        return x < 8 ? 0xFFFFFFFFu : x < 12 ? 0xFFFF0000u : 0xFF0000FFu;
    });
    auto accessory = std::make_unique<Accessory>();
    accessory->imageFile = "petal.png";
    accessory->board = {0, 0, 8, 8};
    auto animation = std::make_unique<Objects::Animation>();
    // Two 4 x 4 frames at u 8 and 12, each one update long. The first frame shows red.
    for (int u : {8, 12}) {
        auto frame = std::make_unique<Objects::AnimationParts>();
        frame->duration = 1;
        frame->rect = {u, 0, 4, 4};
        animation->frames.push_back(std::move(frame));
    }
    // The accessory sits at (4, 2), so its picture covers x 4 to 11 and y 2 to 9, and pixel (6, 4)
    // samples it. The animation at +20 covers x 24 to 27, so pixel (25, 3) samples the red frame.
    animation->x = 20;
    accessory->animations.push_back(std::move(animation));
    // Initialize loads the picture before the animations restart. Finalize at the end releases it.
    accessory->Initialize();
    accessory->RestartAnimations();
    accessory->x = 4;
    accessory->y = 2;

    struct Case {
        int alpha;
        uint32_t colour;
        uint32_t picture, animation;
    };
    // The corner colour multiplies each channel, and alpha blends over the black background. For
    // example 128 / 255 of 0xFF is about 0x80.
    const Case cases[] = {
        {255, 0xFFFFFFFFu, 0xFFFFFF, 0xFF0000},
        // Green corners: white becomes green, red becomes black.
        {255, 0xFF00FF00u, 0x00FF00, 0x000000},
        // Half alpha over black: half the colour.
        {128, 0xFFFFFFFFu, 0x808080, 0x800000},
    };
    for (const Case& c : cases) {
        accessory->alpha = c.alpha;
        accessory->colorLeftTop = accessory->colorLeftBottom = c.colour;
        accessory->colorRightTop = accessory->colorRightBottom = c.colour;
        BeginFrame(0xFF000000u);
        accessory->Draw();
        const auto px = EndFrame();
        // Within a step of rounding per channel.
        auto near = [](uint32_t got, uint32_t want) {
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)) > 2)
                    return false;
            return true;
        };
        EXPECT_TRUE(near(At(px, 6, 4), c.picture)) << c.alpha << " " << std::hex << At(px, 6, 4);
        EXPECT_TRUE(near(At(px, 25, 3), c.animation)) << c.alpha << " " << std::hex << At(px, 25, 3);
    }

    // At alpha 0 nothing at all is drawn.
    accessory->alpha = 0;
    BeginFrame(0xFF000000u);
    accessory->Draw();
    const auto px = EndFrame();
    EXPECT_EQ(At(px, 6, 4), 0u);
    EXPECT_EQ(At(px, 25, 3), 0u);
    accessory->Finalize();
}

} // namespace
