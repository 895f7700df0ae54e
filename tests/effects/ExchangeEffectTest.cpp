/*
 * Drives each transition family through its whole life and checks what the scenario and the screen
 * see along the way. The parameterised test issues the start command, counts frames while the
 * scenario waits, idles while the main holds, issues the end command and then counts frames until
 * the main and its partners are gone. At the end it checks that the text-box lock, the current
 * exchange effect and the board count are back where they began. The other tests check the plain
 * capture, the pixels the fades and the wipe render, the panel order against a reference shuffle
 * from the same seed, and the movie's background and cover sound. Every test calls StartScene
 * before its first command.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "data/SettingManager.h"
#include "effects/transitions/ColorFadeExchangeEffect.h"
#include "effects/transitions/FadeOutExchangeEffect.h"
#include "effects/transitions/LeftFadeOutExchangeEffect.h"
#include "effects/transitions/PanelExchangeEffect.h"
#include "effects/transitions/ScreenExchangeEffect.h"
#include "platform/Display.h"
#include "platform/VorbisEncoder.h"
#include "tests/effects/TransitionFamilies.h"
#include "tests/effects/TransitionFixture.h"
#include "util/Random.h"

using namespace EffectTests;
using Names = std::vector<std::string>;

namespace {

using Family = TransitionFamily;

// Each instance gets one TransitionFamily from TransitionFamilies(): its commands, argument,
// expected top layer, frame counts and partner lag.
class ExchangeFamilyTest : public TransitionFixture, public ::testing::WithParamInterface<Family> {};

TEST_P(ExchangeFamilyTest, CoversHoldsAndRevealsThenLeavesNothingBehind)
{
    const Family& f = GetParam();
    // A negative cover count marks a family whose cover length is not checked; such a family also
    // gets both movie files written before the scene starts.
    if (f.cover < 0) {
        WriteMovie("bameten01", 64, 36, 4);
        WriteMovie("bameten02", 64, 36, 4);
    }
    StartScene();
    // The snapshot is taken after StartScene so the scene's own boards count; every board the
    // transition creates must be returned by the end.
    const size_t boardsBefore = boards->GetBoardCount();

    int result = 0;
    Frame([&] { result = Command(f.start, f.argument); });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(box.locked, 1);
    EXPECT_EQ(TopLayer(), f.top);
    Effects::ExchangeEffect* main = OnTop(f.main);
    Effects::ExchangeEffect* start = OnTop(f.start);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(start, nullptr);
    // During the cover the Start partner, not the main, is registered as the current exchange
    // effect.
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), start);

    // Covering: the main at phase 0, the partners unfinished, the scenario held.
    int cover = 0;
    // The condition is checked before each frame, so cover ends as the number of frames the
    // scenario was held; the 400 cap stops a cover that never completes from hanging the test.
    while (Waiting() && cover < 400) {
        EXPECT_EQ(main->GetPhase(), 0) << cover;
        EXPECT_EQ(start->finished, 0) << cover;
        Frame();
        ++cover;
        // The movie cover depends on real time, which is why its count is compared only when
        // f.cover is not negative.
        if (f.cover < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the movie plays in real time
    }
    if (f.cover >= 0) {
        EXPECT_EQ(cover, f.cover);
    }
    ASSERT_FALSE(Waiting());
    EXPECT_EQ(main->GetPhase(), 1);
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(box.locked, 1); // held until the End partner goes

    // Held: further updates change nothing the scenario sees.
    for (int n = 0; n < 3; ++n)
        Frame();
    ASSERT_TRUE(Holds(main));
    EXPECT_EQ(main->GetPhase(), 1);

    Frame([&] { result = Command(f.end); });
    EXPECT_EQ(result, 7);
    // If the end command's own frame already released the main, the reveal counts as 0 frames.
    const int reveal = Holds(main) ? FramesUntil([&] { return !Holds(main); }, 400) : 0;
    if (f.reveal >= 0) {
        EXPECT_EQ(reveal, f.reveal);
    }
    EXPECT_GE(reveal, 0);
    // Counts the frames between the main letting go and the partners leaving the top layer, with a
    // cap of 5.
    const int lag = TopLayer().empty() ? 0 : FramesUntil([&] { return TopLayer().empty(); }, 5);
    EXPECT_EQ(lag, f.partnersAfterMain);
    EXPECT_TRUE(TopLayer().empty());
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(box.locked, 0);
    EXPECT_EQ(boards->GetBoardCount(), boardsBefore);
}

INSTANTIATE_TEST_SUITE_P(Families, ExchangeFamilyTest, ::testing::ValuesIn(TransitionFamilies()),
                         TransitionFamilyName);

using ExchangeTest = TransitionFixture;

TEST_F(ExchangeTest, ThePlainCaptureFreezesTheScreenReleasingTheScenarioAtOnceUntilCleared)
{
    // The flag is changed in the effect table and reloaded, so the plain capture is treated as a
    // transition.
    ASSERT_TRUE(data.Execute("UPDATE effect SET isexchange = 1 WHERE name = '場面転換';"));
    effects.LoadFlags(data);
    FrameScene* scene = StartScene();
    const size_t boardsBefore = boards->GetBoardCount();
    int result = 0;
    Frame([&] { result = Command("場面転換"); });
    EXPECT_EQ(result, 7);
    auto* plain = OnTop("場面転換");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetPhase(), 1);
    // The capture holds one extra board until it is cleared.
    EXPECT_EQ(boards->GetBoardCount(), boardsBefore + 1);
    EXPECT_EQ(box.locked, 1);
    Frame();
    // One frame later the capture has released the scenario and the lock, while it stays on top.
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_EQ(box.locked, 0);

    // The scene underneath changes; the screen shows the frozen picture.
    auto* cover = new Objects::BoardObject();
    // An opaque red board goes on layer 10 of the scene; the capture above it must still show the
    // scene's earlier pixel.
    cover->AdoptBoard(boards->CreateBoard(kWidth, kHeight, 0));
    cover->alpha = 255;
    cover->colorLeftTop = cover->colorLeftBottom = cover->colorRightTop = cover->colorRightBottom = 0xFFFF0000u;
    scene->GetObjectManager().Add(cover, 10);
    for (int n = 0; n < 3; ++n)
        Frame();
    EXPECT_TRUE(Holds(plain));
    EXPECT_EQ(Screen().Rgb(100, 200), ScenePixel(100, 200) & 0xFFFFFFu);
    // A second one may start while it stands: it holds no wait.
    EXPECT_EQ(Command("フェードアウト開始"), 7);

    // Only after the clear and one frame does the red board show; the test removes and deletes the
    // board it added itself before checking the count.
    effects.ClearAll();
    Frame();
    EXPECT_EQ(Screen().Rgb(100, 200), 0xFF0000u);
    scene->GetObjectManager().Remove(cover, 10);
    delete cover;
    EXPECT_EQ(boards->GetBoardCount(), boardsBefore);
}

TEST_F(ExchangeTest, RenderedFramesFollowTheFadesAndTheWipe)
{
    StartScene();
    // The sample columns lie on both sides of the wipe front used below.
    const int xs[] = {0, 399, 450, 600, 1023};
    const uint32_t colour = 0x3080C0u;

    Frame([&] { Command("フェードイン開始", "3080c0"); });
    // After ten frames the colour and the scene are blended at 155.
    for (int n = 0; n < 10; ++n)
        Frame();
    for (int x : xs)
        EXPECT_EQ(Screen().Rgb(x, 300), Over(colour, ScenePixel(x, 300), 155)) << x;
    // The scene is rebuilt unseen: a new picture does not show until the End.
    effects.ClearAll();
    Frame();

    Frame([&] { Command("ゆっくり暗転"); });
    for (int n = 0; n < 20; ++n)
        Frame();
    // After twenty frames the black-out shows the scene blended with black at 155.
    for (int x : xs)
        EXPECT_EQ(Screen().Rgb(x, 300), Over(ScenePixel(x, 300), 0, 155)) << x;
    effects.ClearAll();
    Frame();

    Frame([&] { Command("フェード開始左から"); });
    for (int n = 0; n < 6; ++n)
        Frame();
    // The sixth step wrote with its front at 500.
    const Testing::Picture px = Screen();
    // Left of the front the picture is fully shown, at 450 it is half blended (128), at 600 the
    // scene is untouched, and the bottom row is covered as well.
    EXPECT_EQ(px.Rgb(399, 300), kWipePicture & 0xFFFFFFu);
    EXPECT_EQ(px.Rgb(450, 300), Over(ScenePixel(450, 300), kWipePicture, 128));
    EXPECT_EQ(px.Rgb(600, 300), ScenePixel(600, 300) & 0xFFFFFFu);
    EXPECT_EQ(px.Rgb(0, 575), kWipePicture & 0xFFFFFFu);
    // Another board of the picture is never wiped.
    Drawing::OwnedBoard other(boards->CreateBoardFromImage(files->GetPath(IO::FolderKind::Texture) +
                                                           Effects::LeftFadeOutExchangeEffect::PictureFile));
    ASSERT_TRUE(other);
    EXPECT_EQ(Testing::ReadPicture(other->texture->GetDeviceTexture()).At(0, 0), kWipePicture);
}

// The panel order a shuffle of n panels gives, one draw of the generator
// per index.
std::vector<int> ReferenceOrder(uint32_t seed, int n)
{
    // Reseeds, then swaps each index i from 1 upward with Random() % (i + 1); for n = 3, index 1
    // swaps with a draw mod 2 and index 2 with a draw mod 3.
    Utility::SeedRandom(seed);
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    for (int i = 1; i < n; ++i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(Utility::Random() % (i + 1))]);
    return order;
}

TEST_F(ExchangeTest, PanelsAppearInTheGeneratorsOrderOnTheGameGrid)
{
    StartScene();
    for (const uint32_t seed : {1u, 4242u}) {
        // 21 columns by 12 rows give 252 panels.
        const std::vector<int> expected = ReferenceOrder(seed, 21 * 12);
        // Reseeding with the same value makes the effect draw the same sequence as the reference.
        Utility::SeedRandom(seed);
        Frame([&] { Command("パネル場面転換開始"); });
        auto* panels = dynamic_cast<Effects::PanelExchangeEffect*>(OnTop("パネル場面転換エフェクト"));
        ASSERT_NE(panels, nullptr);
        EXPECT_EQ(panels->GetColumns(), 21);
        EXPECT_EQ(panels->GetRows(), 12);
        for (int n = 0; n < 3; ++n)
            Frame();
        const std::vector<int> shown = panels->GetShown();
        ASSERT_EQ(shown.size(), 15u);
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), expected.begin())) << seed;
        if (seed == 1) {
            const Testing::Picture px = Screen();
            for (size_t i = 0; i < expected.size(); ++i) {
                // Panel index to a 50-pixel cell, sampled 10 pixels inside; index 22 gives column
                // 1, row 1, so the sample is at (60, 60). Shown panels read black and the rest
                // show the scene.
                const int x = expected[i] % 21 * 50 + 10;
                const int y = expected[i] / 21 * 50 + 10;
                const uint32_t want = i < 15 ? 0u : ScenePixel(x, y) & 0xFFFFFFu;
                EXPECT_EQ(px.Rgb(x, y), want) << i;
            }
        }
        effects.ClearAll();
        Frame();
    }

    // In full screen on a larger desktop the panels still tile the game.
    Platform::DisplayMode desktop;
    desktop.width = 1920;
    desktop.height = 1080;
    // A 1920 by 1080 desktop in full screen still gives the 21 by 12 grid, and the cover takes 51
    // frames.
    graphics->SetDesktopModeForTesting(desktop);
    ASSERT_TRUE(graphics->SetFullscreenParameters());
    ASSERT_EQ(graphics->GetBackBufferWidth(), 1920);
    Frame([&] { Command("パネル場面転換開始"); });
    auto* panels = dynamic_cast<Effects::PanelExchangeEffect*>(OnTop("パネル場面転換エフェクト"));
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->GetColumns(), 21);
    EXPECT_EQ(panels->GetRows(), 12);
    EXPECT_EQ(FramesUntil([&] { return !Waiting(); }, 400), 51);
    effects.ClearAll();
    // Restores the windowed parameters so the full-screen back buffer is not left in place.
    graphics->SetWindowedParameters();
}

TEST_F(ExchangeTest, TheMovieHoldsItsBackgroundAndPlaysTheCoverSoundOnce)
{
    WriteMovie("bameten01", 64, 36, 3);
    WriteMovie("bameten02", 64, 36, 3);
    // One second of mono samples at 44100 Hz with a constant value of 500 is encoded over the
    // empty file just written.
    game.Write("Resource/Sound/SE/swish.ogg", "");
    ASSERT_TRUE(Platform::VorbisEncoder::EncodeToFile(game.Str() + "/Resource/Sound/SE/swish.ogg", 1, 44100,
                                                      std::vector<int16_t>(44100, 500), {}));
    // The setting names the cover sound, and the manual sound manager lets the test query whether
    // it exists and whether it has stopped.
    Setting::SettingManager settings;
    settings.System.ScreenExchangeSe = "swish";
    auto sounds = Testing::MakeManualSoundManager();
    StartScene();

    Frame([&] { Command("場面転換開始"); });
    auto* main = dynamic_cast<Effects::ScreenExchangeEffect*>(OnTop("場面転換エフェクト"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(sounds->Exists("swish"));
    EXPECT_FALSE(sounds->IsStopped("swish"));
    ASSERT_GT(FramesUntil([&] { return !Waiting(); }, 3000), 0);
    EXPECT_EQ(main->GetPhase(), 1);
    // Once covered, the movie is released and the screen shows kBackground.
    EXPECT_EQ(main->GetMovie(), nullptr);
    EXPECT_EQ(Screen().At(500, 300) & 0xFFFFFFu, kBackground & 0xFFFFFFu);

    // An empty setting plays nothing.
    settings.System.ScreenExchangeSe.clear();
    // The sound is stopped by hand before the second start, so the check below can only pass if
    // the empty setting started nothing.
    sounds->Stop("swish");
    effects.ClearAll();
    Frame([&] { Command("場面転換開始"); });
    EXPECT_TRUE(sounds->IsStopped("swish") || !sounds->Exists("swish"));
}

} // namespace
