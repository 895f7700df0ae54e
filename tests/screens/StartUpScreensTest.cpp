#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SystemVariableManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "platform/MoviePrefetch.h"
#include "screens/FictionScene.h"
#include "screens/LogoScene.h"
#include "screens/MovieScene.h"
#include "screens/ScreenSupport.h"
#include "screens/TitleScene.h"
#include "tests/support/rigs/ScreenRig.h"

namespace {

using Testing::ScreenRig;

Testing::Picture Screen()
{
    return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
}

// The engine's movies opened ahead, once its worker began opening at least
// count files.
Platform::MoviePrefetch& MoviesOpenedAhead(size_t count)
{
    Platform::MoviePrefetch& movies = *Drawing::DirectXGraphics::GetInstance()->GetMoviePrefetch();
    Testing::SpinUntil([&] { return movies.OpenCount() >= count; });
    return movies;
}

int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// The chain as a player sits through it: the logo movie's end, the notice's
// fade-in of 26 frames, its hold of just over two seconds and fade-out of 26,
// the opening movie's end, then the title. The opening movie is opened while
// the notice shows, the title's while the opening plays: each screen takes
// its movie ready.
TEST(StartUpScreens, TheChainRunsFromTheLogoToTheTitle)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    auto* logo = rig.Open<Scenes::LogoScene>("LogoScene");
    ASSERT_NE(logo, nullptr);
    rig.Frame();
    ASSERT_EQ(rig.CurrentName(), "logo");
    ASSERT_NE(logo->Movie().GetBoard(), nullptr);
    EXPECT_EQ(logo->Movie().Renderer().Player().GetVolume(), -10000); // muted
    ScreenRig::EndMovie(logo->Movie().Renderer().Player());
    rig.Frame();
    ASSERT_EQ(rig.CurrentName(), "notice");
    auto* notice = rig.CurrentAs<Scenes::FictionScene>();

    std::vector<int> alphas;
    for (int i = 0; i < 26; ++i) {
        rig.Frame();
        alphas.push_back(notice->GetAlpha());
    }
    std::vector<int> rising;
    for (int a = 10; a <= 250; a += 10)
        rising.push_back(a);
    rising.push_back(255);
    EXPECT_EQ(alphas, rising);
    EXPECT_EQ(notice->GetPhase(), 1);
    Platform::MoviePrefetch& movies = MoviesOpenedAhead(1);
    ASSERT_EQ(movies.OpenCount(), 1u);
    // The notice is drawn at its alpha: fully there now.
    rig.DrawFrame();
    const int full = Red(Screen().Rgb(512, 288));
    EXPECT_GT(full, 150);

    // Held for more than 2000 ms of the engine clock.
    rig.Advance(2000 - ScreenRig::kFrameMs);
    rig.Frame();
    EXPECT_EQ(notice->GetPhase(), 1);
    rig.Frame();
    EXPECT_EQ(notice->GetPhase(), 2);

    alphas.clear();
    for (int i = 0; i < 25; ++i) {
        rig.Frame();
        alphas.push_back(notice->GetAlpha());
    }
    EXPECT_EQ(alphas.front(), 245);
    EXPECT_EQ(alphas.back(), 5);
    rig.DrawFrame();
    EXPECT_LT(Red(Screen().Rgb(512, 288)), full / 4) << "the notice at alpha 5 is nearly gone";
    rig.Frame();
    ASSERT_EQ(rig.CurrentName(), "movie");
    auto* movie = rig.CurrentAs<Scenes::MovieScene>();
    EXPECT_EQ(movie->GetMovieName(), "opening");
    EXPECT_EQ(movie->GetNextSceneName(), "TitleScene");
    rig.Frame();
    ASSERT_TRUE(movie->Movie().IsOpen());
    EXPECT_EQ(movie->Movie().Renderer().Player().GetVolume(), Scenes::MovieScene::Volume);
    EXPECT_EQ(movies.Take(Scenes::MovieFilePath("opening")), nullptr) << "the movie scene took it";
    ASSERT_EQ(MoviesOpenedAhead(2).OpenCount(), 2u);
    ScreenRig::EndMovie(movie->Movie().Renderer().Player());
    rig.Frame();
    ASSERT_EQ(rig.CurrentName(), "title");
    EXPECT_TRUE(rig.CurrentAs<Scenes::TitleScene>()->Movie().IsOpen());
    EXPECT_EQ(movies.Take(Scenes::MovieFilePath("Title")), nullptr) << "the title took it";
    EXPECT_EQ(movies.OpenCount(), 2u);
}

// Only Enter (main or numeric pad) and a click leave the logo.
TEST(StartUpScreens, TheLogoLeavesOnEnterOrAClickOnly)
{
    struct Case {
        const char* input;
        SDL_Scancode key; // SDL_SCANCODE_UNKNOWN: a click
        const char* after;
    } cases[] = {
        {"Enter", SDL_SCANCODE_RETURN, "notice"},
        {"numeric Enter", SDL_SCANCODE_KP_ENTER, "notice"},
        {"another key", SDL_SCANCODE_A, "logo"},
        {"a click", SDL_SCANCODE_UNKNOWN, "notice"},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        ASSERT_NE(rig.Open<Scenes::LogoScene>("LogoScene"), nullptr);
        rig.Settle();
        if (c.key == SDL_SCANCODE_UNKNOWN)
            rig.Click();
        else
            rig.Press(c.key);
        rig.Frame(2);
        EXPECT_EQ(rig.CurrentName(), c.after) << c.input;
    }
}

// A click and Enter in one frame move one step: the notice that the first
// made current keeps fading in.
TEST(StartUpScreens, AClickAndEnterInOneFrameMoveOneStep)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_NE(rig.Open<Scenes::LogoScene>("LogoScene"), nullptr);
    rig.Settle();
    rig.Click();
    rig.Press(SDL_SCANCODE_RETURN);
    rig.Frame(3);
    ASSERT_EQ(rig.CurrentName(), "notice");
    EXPECT_EQ(rig.CurrentAs<Scenes::FictionScene>()->GetPhase(), 0);
    EXPECT_GT(rig.CurrentAs<Scenes::FictionScene>()->GetAlpha(), 0);
}

// A movie that cannot be played (missing, unnamed, or named outside its
// folder) leaves at once for the scene after it, with its error logged.
TEST(StartUpScreens, AMovieThatCannotPlayMovesOnAtOnce)
{
    struct Case {
        const char* name;
        const char* logged;
    } cases[] = {
        {"missing_movie", "ムービーファイルの読み込みに失敗しました。"},
        {"", "ムービーファイルの読み込みに失敗しました。"},
        {"../Pavon_logo", "resource name refused: ../Pavon_logo.dat"},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        auto* movie = rig.Open<Scenes::MovieScene>("MovieScene");
        ASSERT_NE(movie, nullptr);
        movie->SetMovieName(c.name);
        movie->SetNextSceneName("TitleScene");
        rig.Frame();
        EXPECT_EQ(rig.CurrentName(), "title") << c.name;
        EXPECT_TRUE(rig.log.Contains(c.logged)) << c.name << "\n" << rig.log.All();
        // Nothing else is left behind: the movie scene is on its way out.
        EXPECT_TRUE(rig.Manager().IsPendingDeletion(movie) || rig.Manager().GetScenes().size() == 1);
    }
}

// The seen flag: a system variable of the movie's name goes from 0 to 1,
// keeps 2, and no flag is made for a movie that has none.
TEST(StartUpScreens, AMovieMarksItselfSeen)
{
    struct Case {
        const char* movie;
        int before; // -1: not a system variable
        int after;
    } cases[] = {{"opening", 0, 1}, {"opening", 2, 2}, {"Title", -1, -1}};
    for (const Case& c : cases) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        Variable::SystemVariableManager* variables = Variable::SystemVariableManager::GetInstance();
        ASSERT_NE(variables, nullptr);
        if (c.before >= 0)
            variables->SetValue(c.movie, c.before);
        auto* movie = rig.Open<Scenes::MovieScene>("MovieScene", rig.Current());
        movie->SetMovieName(c.movie);
        rig.Frame();
        if (c.after < 0) {
            EXPECT_FALSE(variables->Contains(c.movie)) << c.movie;
        } else {
            EXPECT_EQ(variables->GetValue(c.movie), c.after) << c.movie << " from " << c.before;
        }
    }
}

// A called movie goes back to its caller, at its end or on a click; one
// nobody called and with no next scene reaches a new title.
TEST(StartUpScreens, AMovieReturnsToItsCallerOrToANewTitle)
{
    for (const bool click : {false, true}) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        Scenes::Scene* caller = rig.Current();
        auto* movie = rig.Open<Scenes::MovieScene>("MovieScene", caller);
        movie->SetMovieName("Title");
        rig.Settle();
        ASSERT_EQ(rig.CurrentName(), "movie");
        if (click) {
            rig.Click();
            rig.Frame(2);
        } else {
            ScreenRig::EndMovie(movie->Movie().Renderer().Player());
            rig.Frame();
        }
        EXPECT_EQ(rig.Current(), caller) << (click ? "click" : "end");
    }
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    auto* movie = rig.Open<Scenes::MovieScene>("MovieScene");
    movie->SetMovieName("Title");
    rig.Frame();
    ScreenRig::EndMovie(movie->Movie().Renderer().Player());
    rig.Frame();
    EXPECT_EQ(rig.CurrentName(), "title");
}

// An unregistered next scene: logged, and the movie returns as with none.
TEST(StartUpScreens, AnUnregisteredNextSceneReturnsToTheCaller)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Scenes::Scene* caller = rig.Current();
    auto* movie = rig.Open<Scenes::MovieScene>("MovieScene", caller);
    movie->SetMovieName("missing_movie");
    movie->SetNextSceneName("NoSuchScene");
    rig.Frame();
    EXPECT_EQ(rig.Current(), caller);
    EXPECT_TRUE(rig.log.Contains("next scene not registered: NoSuchScene"));
}

// The generated opening movie (640 x 360) covers the whole 1024 x 576
// screen: its first frame, the morning sky over green hills, reaches the
// far corner with the hills' colour.
TEST(StartUpScreens, TheMovieIsStretchedOverTheScreen)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    auto* movie = rig.Open<Scenes::MovieScene>("MovieScene", rig.Current());
    movie->SetMovieName("opening");
    rig.Settle(); // the cross-fade's picture is gone
    ASSERT_TRUE(movie->Movie().IsOpen());
    Platform::MoviePlayer& player = movie->Movie().Renderer().Player();
    player.Stop();
    player.PutCurrentPosition(0.0);
    ASSERT_TRUE(player.StepFrame());
    rig.DrawFrame();
    const Testing::Picture screen = Screen();
    EXPECT_NEAR(Blue(screen.Rgb(8, 8)), 215, 12);
    EXPECT_NEAR(Red(screen.Rgb(8, 8)), 105, 12);
    EXPECT_NEAR(Red(screen.Rgb(512, 288)), 152, 12);
    EXPECT_NEAR(Blue(screen.Rgb(1016, 570)), 99, 12);
    EXPECT_NEAR(Red(screen.Rgb(1016, 570)), 84, 12);
}

} // namespace
