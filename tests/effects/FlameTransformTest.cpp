/*
 * Tests two catalogue effects placed on named layers: a fire that fades in, burns with scrolling
 * windows and a sine-driven glow, and fades out after an "off" request, and a transformation whose
 * two boards swell and fade on fixed updates. The fixture writes solid or patterned pictures,
 * places effects through Place and advances them with Step and Steps. The tests trace alphas,
 * texture windows and states update by update, show that "off" reaches only a burning fire of its
 * own layer, and show that missing layers or pictures are logged or tolerated. Each case ends by
 * checking that boards return to the manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/catalogue/FlameEffect.h"
#include "effects/catalogue/TransformEffect.h"
#include "tests/effects/CatalogueFixture.h"
#include "tests/support/TestSupport.h"

using namespace EffectTests;
using namespace Effects;

namespace {

class FlameTransformTest : public CatalogueFixture {
protected:
    // Alpha is read from the board's quad, which is what gets drawn.
    static int Alpha(const Drawing::OwnedBoard& board) { return board->quad->alpha; }

    // The top-left corner of the window a board shows, in texels.
    static std::pair<int, int> Window(const Drawing::OwnedBoard& board)
    {
        // Texture coordinates times the texture size give texels; for example, u = 0.5 on the
        // 1040-wide picture gives 520.
        const auto& corner = board->quad->GetVertices()[Drawing::Vertex::TopLeft];
        return {static_cast<int>(std::lround(corner.u * board->texture->GetWidth())),
                static_cast<int>(std::lround(corner.v * board->texture->GetHeight()))};
    }

    // Both pictures are 1040 by 614, the sizes at which the windows wrap.
    void FirePictures()
    {
        Solid("Effect/下火/sitabi.png", 1040, 614, 0xFF402000u);
        Solid("Effect/下火/hinokosita.png", 1040, 614, 0xFF200800u);
    }

    // An "off" request is placed through the same call and returns a non-null effect of its own.
    FlameEffect* Fire(const std::string& argument = "", const std::string& position = "立ち絵中")
    {
        return static_cast<FlameEffect*>(Place("下火", argument, position));
    }

    size_t OnLayer(int layer) const
    {
        std::vector<Objects::Object*> objects;
        // The object count of a layer shows whether the fire and any "off" requests are still
        // placed.
        scene->GetObjectManager().GetLayerObjects(layer, objects);
        return objects.size();
    }
};

} // namespace

TEST_F(FlameTransformTest, AFireFadesInBurnsAndFadesOutAfterOff)
{
    FirePictures();
    const size_t before = manager->GetBoardCount();
    FlameEffect* fire = Fire();
    ASSERT_NE(fire, nullptr);
    const int layer = Objects::ObjectManager::LayerIndex("立ち絵中");
    EXPECT_EQ(fire->GetLayer(), layer);
    EXPECT_EQ(fire->board1->blendMode, Drawing::TextureBoard::BlendAdd);
    Step();
    // Fading in adds 5 per update to boards 1 and 3 while the glow board stays at 0; 50 updates
    // reach 250 and the 51st switches to Burning at 255.
    EXPECT_EQ(Alpha(fire->board1), 5);
    EXPECT_EQ(Alpha(fire->board3), 5);
    EXPECT_EQ(Alpha(fire->board2), 0);
    Steps(49);
    EXPECT_EQ(fire->state, FlameEffect::FadingIn);
    Step();
    EXPECT_EQ(fire->state, FlameEffect::Burning);
    EXPECT_EQ(Alpha(fire->board1), 255);
    // Burning windows at chosen counters: x wraps at 1040, the second one's
    // x is zero or negative and its y wraps at 614.
    struct Row {
        int counter;
        std::pair<int, int> window1, window3;
        int glow;
    };
    // Window 1's x is the counter modulo 1040 (1045 gives 5). Window 3's x is minus half the
    // counter, truncated (1045 gives -522), and its y is 1.2 times the counter modulo 614 (600
    // gives 720, which wraps to 106). The glow is sin(counter / 20) * 100 + 100, truncated.
    const std::vector<Row> rows = {
        {1, {1, 0}, {0, 1}, static_cast<int>(std::sin(1.0f / 20.0f) * 100.0f + 100.0f)},
        {10, {10, 0}, {-5, 12}, static_cast<int>(std::sin(10.0f / 20.0f) * 100.0f + 100.0f)},
        {600, {600, 0}, {-300, 106}, static_cast<int>(std::sin(600.0f / 20.0f) * 100.0f + 100.0f)},
        {1045, {5, 0}, {-522, 1254 % 614}, static_cast<int>(std::sin(1045.0f / 20.0f) * 100.0f + 100.0f)},
    };
    // The fire's counter starts with Burning, so one step after it the counter is 1.
    int counter = 0;
    for (const Row& row : rows) {
        while (counter < row.counter) {
            Step();
            ++counter;
        }
        SCOPED_TRACE(row.counter);
        EXPECT_EQ(fire->counter, row.counter);
        EXPECT_EQ(Window(fire->board1), row.window1);
        EXPECT_EQ(Window(fire->board3), row.window3);
        EXPECT_EQ(Alpha(fire->board2), row.glow);
    }
    EXPECT_FALSE(fire->IsEnding());

    ASSERT_NE(Fire("off"), nullptr);
    EXPECT_TRUE(fire->IsEnding());
    Step();
    // Fading out takes 5 per update from 255, and the glow board falls with it.
    EXPECT_EQ(Alpha(fire->board1), 250);
    EXPECT_EQ(Alpha(fire->board2), 250);
    Steps(49);
    // Board 3 reaches 5 on the 50th update; the state becomes Done on the 51st and the object goes
    // on the 52nd.
    EXPECT_EQ(Alpha(fire->board3), 5); // 50th
    Step(); // 51st: done, alphas kept
    EXPECT_EQ(Alpha(fire->board3), 5);
    EXPECT_EQ(fire->state, FlameEffect::Done);
    EXPECT_EQ(OnLayer(layer), 1u);
    Step(); // 52nd: finished and removed
    EXPECT_EQ(OnLayer(layer), 0u);
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(FlameTransformTest, OffReachesTheLastBurningFireOfItsLayerOnly)
{
    FirePictures();
    const int layer = Objects::ObjectManager::LayerIndex("立ち絵中");
    // "off" while fading in starts the fade-out from 250.
    FlameEffect* fire = Fire();
    // After ten updates the fade-in would stand at 50, yet the first fade-out update below gives
    // 250.
    Steps(10);
    Fire("off");
    Step();
    EXPECT_EQ(Alpha(fire->board1), 250);
    // A second "off" while it fades finds nothing: the fade does not restart.
    Steps(4);
    Fire("off");
    Step();
    // Five fade-out updates give 250 - 4 * 5 = 225, so the second request did not restart the
    // fade.
    EXPECT_EQ(Alpha(fire->board1), 225);
    Steps(47);
    EXPECT_EQ(OnLayer(layer), 0u);

    // Two fires and two "off" in one frame: each request takes one fire.
    FlameEffect* first = Fire();
    FlameEffect* second = Fire();
    FlameEffect* elsewhere = Fire("", "立ち絵左");
    Steps(60);
    Fire("off");
    EXPECT_EQ(second->state, FlameEffect::FadingOut);
    EXPECT_EQ(first->state, FlameEffect::Burning);
    Fire("off");
    EXPECT_EQ(first->state, FlameEffect::FadingOut);
    EXPECT_EQ(elsewhere->state, FlameEffect::Burning);
    Step();
    // After one update both "off" requests have gone and the two fading fires remain.
    EXPECT_EQ(OnLayer(layer), 2u); // both requests went
    Steps(51);
    EXPECT_EQ(OnLayer(layer), 0u);
    EXPECT_FALSE(elsewhere->IsFinished());

    // "off" with nothing burning changes nothing and goes.
    Fire("off");
    Step();
    EXPECT_EQ(OnLayer(layer), 0u);
    EXPECT_EQ(elsewhere->state, FlameEffect::Burning);
}

TEST_F(FlameTransformTest, AFireWithoutALayerIsLoggedAndNeverPlaced)
{
    FirePictures();
    const size_t before = manager->GetBoardCount();
    // An empty position and an unknown layer name both return null with one message that ends with
    // the position, and no board is kept.
    for (const char* position : {"", "どこか"}) {
        Testing::LogCapture log;
        EXPECT_EQ(Fire("", position), nullptr);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], std::string("下火：位置にはレイヤー名を指定してください。(") + position + ")");
    }
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(FlameTransformTest, AFireWithoutItsPicturesKeepsItsTimingAndDrawsNothing)
{
    // Without the second picture the timing stays the same: the fire burns after 51 updates, draws
    // nothing over black, and leaves after 52 more.
    Solid("Effect/下火/sitabi.png", 1040, 614, 0xFF402000u); // hinokosita.png missing
    const int layer = Objects::ObjectManager::LayerIndex("立ち絵中");
    FlameEffect* fire = Fire();
    Steps(51);
    EXPECT_EQ(fire->state, FlameEffect::Burning);
    const Testing::Picture frame = DrawnFrame(0xFF000000u);
    EXPECT_EQ(frame.Rgb(100, 100), 0u);
    Fire("off");
    Steps(51);
    EXPECT_EQ(OnLayer(layer), 1u);
    Step();
    EXPECT_EQ(OnLayer(layer), 0u);
    EXPECT_EQ(manager->GetBoardCount(), 0u);
}

TEST_F(FlameTransformTest, BurningWindowsAddTheRepeatedPicturesAtTheirOffsets)
{
    // Columns of the first picture carry their x; rows of the other their y.
    WritePicture("Effect/下火/sitabi.png", 1040, 614, [](int x, int) {
        return 0xFF000000u | static_cast<uint32_t>(x % 200) << 16;
    });
    WritePicture("Effect/下火/hinokosita.png", 1040, 614, [](int, int y) {
        return 0xFF000000u | static_cast<uint32_t>(y % 200);
    });
    FlameEffect* fire = Fire();
    Steps(51);
    // After 51 updates the fire is burning and the counter is 0; 1000 more give windows (1000, 0)
    // and (-500, 1200 % 614 = 586).
    Steps(1000); // counter 1000: windows (1000, 0) and (-500, 586)
    ASSERT_EQ(fire->counter, 1000);
    const int glow = static_cast<int>(std::sin(1000.0f / 20.0f) * 100.0f + 100.0f);
    const Testing::Picture frame = DrawOnly(0xFF000000u);
    for (int x : {0, 39, 40, 500, 540, 1023})
        for (int y : {0, 27, 28, 300}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Board 1 at (1000 + x) wrapped, board 2 unscrolled at its glow.
            const int red = std::min(255, Mul((1000 + x) % 1040 % 200, 255) + Mul(x % 200, glow));
            // Board 3's y starts at 586 and wraps, so y = 28 samples row 0.
            const int blue = Mul(((586 + y) % 614) % 200, 255);
            EXPECT_EQ(Red(frame.At(x, y)), red);
            EXPECT_EQ(Blue(frame.At(x, y)), blue);
        }
}

TEST_F(FlameTransformTest, TheTransformationSwellsFadesAndEndsOnUpdate108)
{
    Solid("Effect/変身/metamor01.png", 200, 100, 0xFFFFFFFFu);
    Solid("Effect/変身/metamor02.png", 64, 64, 0xFFFFFFFFu);
    const size_t before = manager->GetBoardCount();
    for (bool pictures : {true, false}) {
        SCOPED_TRACE(pictures);
        if (!pictures) {
            // The second pass runs without pictures: the alpha numbers must follow the same
            // course, but the board checks are skipped.
            std::filesystem::remove(TextureFolder() + "Effect/変身/metamor01.png");
            std::filesystem::remove(TextureFolder() + "Effect/変身/metamor02.png");
        }
        auto* flash = static_cast<TransformEffect*>(Place("変身", "", "立ち絵中"));
        ASSERT_NE(flash, nullptr);
        if (pictures) {
            // Board 1 (200 wide) is centred on the layer's x with an offset of 100 and board 2 (64
            // wide) with an offset of 32; their y values are 300 and 318.
            const int32_t x = Objects::ObjectManager::GetLayerPosition(
                                  Objects::ObjectManager::LayerIndex("立ち絵中")).x;
            EXPECT_EQ(flash->board1->x, x - 100);
            EXPECT_EQ(flash->board1->y, 300);
            EXPECT_EQ(flash->board2->x, x - 32);
            EXPECT_EQ(flash->board2->y, 318);
        }
        struct Row {
            int update;
            float alpha1, alpha2;
        };
        int update = 0;
        // Alpha 1 rises 50 per update, capped at 255 by update 6, then falls 5 per update (31
        // gives 130 and 57 gives 0). From update 32, alpha 2 rises 10 per update, capped at 255 by
        // 57, then falls 5 per update to 5 at 107.
        for (const Row& row : std::vector<Row>{{1, 50, 0}, {6, 255, 0}, {7, 250, 0}, {31, 130, 0},
                                               {32, 125, 10}, {57, 0, 255}, {107, 0, 5}}) {
            while (update < row.update) {
                Step();
                ++update;
            }
            SCOPED_TRACE(row.update);
            EXPECT_EQ(flash->alpha1, row.alpha1);
            EXPECT_EQ(flash->alpha2, row.alpha2);
            EXPECT_FALSE(flash->IsFinished());
            if (pictures) {
                EXPECT_EQ(Alpha(flash->board1), static_cast<int>(row.alpha1));
                EXPECT_FLOAT_EQ(flash->board1->scale, flash->scale1);
            }
        }
        // Scale 1 grows 0.02 on each of 107 updates, and scale 2 grows 0.005 on each of the 76
        // updates from 32 through 107.
        EXPECT_NEAR(flash->scale1, 1.0f + 107 * 0.02f, 1e-3f);
        EXPECT_NEAR(flash->scale2, 1.0f + 76 * 0.005f, 1e-3f);
        Step();
        EXPECT_FALSE(OnLayer16(flash)); // finished on update 108 and removed
        EXPECT_EQ(manager->GetBoardCount(), before);
    }
    // No layer: centred on x 0.
    Solid("Effect/変身/metamor01.png", 200, 100, 0xFFFFFFFFu);
    // Without a position the transformation is centred on x = 0, so the 200-wide board sits at
    // -100.
    auto* flash = static_cast<TransformEffect*>(Place("変身"));
    EXPECT_EQ(flash->board1->x, -100);
    effects.ClearAll();
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(FlameTransformTest, FiresAndTransformationsGiveEveryBoardBackHoweverTheyAreCleared)
{
    FirePictures();
    Solid("Effect/変身/metamor01.png", 200, 100, 0xFFFFFFFFu);
    Solid("Effect/変身/metamor02.png", 64, 64, 0xFFFFFFFFu);
    // Each effect is cleared at several points in its life, and every clear must return all its
    // boards.
    ExpectClearsGiveEveryBoardBack("下火", "", "立ち絵中", {0, 30, 60});
    ExpectClearsGiveEveryBoardBack("変身", "", "立ち絵中", {0, 40});
}
