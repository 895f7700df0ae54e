/*
 * Checks the 常世開門 transition: an optional movie played once, after which two pictures appear, the
 * upper one pulsing in alpha. SetUp writes a red 200 × 100 picture 1 and a blue 300 × 50 picture 2
 * and starts the scene; the tests read revealed, the board alphas and screen pixels, and check
 * that a missing movie or picture never stalls the reveal.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "effects/catalogue/TokoyoKaimonEffect.h"
#include "graphics/TextureBoard.h"
#include "graphics/Vertex.h"
#include "tests/effects/TransitionFixture.h"

using namespace EffectTests;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

class TokoyoKaimonTest : public TransitionFixture {
protected:
    void SetUp() override
    {
        TransitionFixture::SetUp();
        WritePicture("Effect/常世開門/last01.png", 200, 100, [](int, int) { return kRed; });
        WritePicture("Effect/常世開門/last02.png", 300, 50, [](int, int) { return kBlue; });
        scene = StartScene();
    }
    Effects::TokoyoKaimonEffect* Open(const std::string& argument)
    {
        // Yields null if the placed effect is of another type, which the ASSERT_NEs catch.
        return dynamic_cast<Effects::TokoyoKaimonEffect*>(Place("常世開門", argument));
    }
    static int Alpha(Drawing::TextureBoard* board) { return board->quad->alpha; }
    FrameScene* scene = nullptr;
};

TEST_F(TokoyoKaimonTest, TheMoviePlaysOnceCentredThenThePicturesTakeItsPlace)
{
    WriteMovie("tokoya", 800, 20, 3);
    Effects::TokoyoKaimonEffect* gate = Open("");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->layer, 2);
    ASSERT_NE(gate->GetMovie().GetBoard(), nullptr);
    EXPECT_EQ(gate->GetMovie().GetBoard()->x, 112);
    EXPECT_EQ(gate->GetMovie().GetBoard()->y, 50);
    // Both pictures are centred on x = 512: 412 + 200/2 and 362 + 300/2.
    EXPECT_EQ(gate->GetPicture(1)->x, 412);
    EXPECT_EQ(gate->GetPicture(2)->x, 362);
    EXPECT_EQ(Alpha(gate->GetPicture(1)), 0);
    ASSERT_GT(FramesUntil([&] { return gate->revealed == 1; }, 3000), 0);
    // The update that saw the end already shows the pictures.
    EXPECT_EQ(Alpha(gate->GetPicture(1)), 255);
    EXPECT_EQ(Alpha(gate->GetPicture(2)), 153);
    for (int n = 0; n < 3; ++n)
        Frame();
    EXPECT_TRUE(scene->GetObjectManager().Contains(gate)); // stays until cleared
    const size_t boardsBefore = boards->GetBoardCount();
    effects.ClearAll();
    // Clearing gives back three boards: the movie's and the two pictures'.
    EXPECT_EQ(boards->GetBoardCount(), boardsBefore - 3);
}

TEST_F(TokoyoKaimonTest, NoMovieShowsThePicturesAtTheFirstUpdateWithTheUpperOnePulsing)
{
    Testing::LogCapture log;
    Effects::TokoyoKaimonEffect* gate = Open("nomovie");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetMovie().GetBoard(), nullptr);
    EXPECT_EQ(Alpha(gate->GetPicture(1)), 0);
    EXPECT_EQ(Alpha(gate->GetPicture(2)), 0);
    Frame();
    EXPECT_EQ(Alpha(gate->GetPicture(1)), 255);
    EXPECT_EQ(Alpha(gate->GetPicture(2)), 153);
    // At (512, 60) the blue picture 2 at alpha 153 is blended over the red picture 1.
    EXPECT_EQ(Screen().Rgb(512, 60), Over(kBlue, kRed, 153));
    EXPECT_EQ(Screen().Rgb(420, 120), kRed & 0xFFFFFFu); // below picture 2, inside picture 1
    // Pulses 1, 157 and 314 (updates 2, 158 and 315).
    const struct {
        int update;
        int alpha;
    } pulses[] = {{2, 152}, {158, 102}, {315, 152}};
    int update = 1;
    for (const auto& p : pulses) {
        while (update < p.update) {
            // Calls Update directly so the count matches the effect's own updates; update 1 was
            // the Frame above.
            gate->Update();
            ++update;
        }
        EXPECT_EQ(Alpha(gate->GetPicture(2)), p.alpha) << p.update;
    }
    EXPECT_TRUE(log.Messages().empty()) << log.All();
}

TEST_F(TokoyoKaimonTest, MissingMovieOrPicturesNeverLeaveTheGateWaiting)
{
    {
        Testing::LogCapture log;
        // The unrecognised argument is logged, and with no movie file the pictures still show
        // after one Frame.
        Effects::TokoyoKaimonEffect* gate = Open("NoMovie"); // not the keyword: the (missing) movie plays
        ASSERT_NE(gate, nullptr);
        EXPECT_TRUE(log.Contains("常世開門：引数の指定が不正です。")) << log.All();
        Frame();
        EXPECT_EQ(gate->revealed, 1);
        EXPECT_EQ(Screen().Rgb(420, 120), kRed & 0xFFFFFFu);
        effects.ClearAll();
    }
    // Picture 2 missing: picture 1 alone.
    ASSERT_TRUE(std::filesystem::remove(game.Path() / "Resource/Texture/Effect/常世開門/last02.png"));
    Open("nomovie");
    Frame();
    EXPECT_EQ(Screen().Rgb(512, 60), kRed & 0xFFFFFFu);
    effects.ClearAll();
    // Picture 1 missing: nothing.
    ASSERT_TRUE(std::filesystem::remove(game.Path() / "Resource/Texture/Effect/常世開門/last01.png"));
    WritePicture("Effect/常世開門/last02.png", 300, 50, [](int, int) { return kBlue; });
    Open("nomovie");
    Frame();
    EXPECT_EQ(Screen().Rgb(512, 60), ScenePixel(512, 60) & 0xFFFFFFu);
}

} // namespace
