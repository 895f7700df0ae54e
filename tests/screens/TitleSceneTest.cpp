#include <gtest/gtest.h>

#include <string>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/SaveManager.h"
#include "data/Preference.h"
#include "data/SystemVariableManager.h"
#include "graphics/DirectXGraphics.h"
#include "platform/MoviePrefetch.h"
#include "screens/MovieScene.h"
#include "screens/SaveLoadScene.h"
#include "screens/ScreenSupport.h"
#include "screens/TitleScene.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/rigs/ScreenRig.h"

namespace {

using Testing::ScreenRig;

// A title made current and initialised, its intro run to its end and the
// settling half second passed: the menu answers.
Scenes::TitleScene* OpenMenu(ScreenRig& rig)
{
    auto* title = rig.Open<Scenes::TitleScene>("TitleScene");
    if (title == nullptr)
        return nullptr;
    rig.Settle();
    ScreenRig::EndMovie(title->Movie().Renderer().Player());
    rig.Frame();
    rig.Advance(Scenes::TitleScene::SettleMs);
    rig.Frame();
    return title->GetPhase() == Scenes::TitleScene::Menu ? title : nullptr;
}

TEST(TitleScene, ThePhasesRunFromTheIntroToTheMenu)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    auto* title = rig.Open<Scenes::TitleScene>("TitleScene");
    ASSERT_NE(title, nullptr);
    rig.Settle();
    EXPECT_EQ(title->GetPhase(), Scenes::TitleScene::Intro);
    ASSERT_TRUE(title->Movie().IsOpen());

    // The movie's end shows the menu, which answers after more than 500 ms.
    ScreenRig::EndMovie(title->Movie().Renderer().Player());
    rig.Frame();
    EXPECT_EQ(title->GetPhase(), Scenes::TitleScene::Settling);
    EXPECT_EQ(title->GetLayout().alpha, 255);
    // A press while settling is ignored: no button answers it.
    ASSERT_TRUE(rig.ClickChild("title_Config"));
    EXPECT_EQ(rig.Current(), title);
    // The click's two frames and the next one make up the half second.
    rig.Advance(Scenes::TitleScene::SettleMs - 3 * ScreenRig::kFrameMs);
    rig.Frame();
    EXPECT_EQ(title->GetPhase(), Scenes::TitleScene::Settling);
    rig.Frame();
    EXPECT_EQ(title->GetPhase(), Scenes::TitleScene::Menu);
}

// A press during the intro skips it, and its movie (and sound) stops rather
// than playing on unseen under the menu.
TEST(TitleScene, APressSkipsTheIntroAndStopsItsMovie)
{
    for (const bool key : {false, true}) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        auto* title = rig.Open<Scenes::TitleScene>("TitleScene");
        rig.Settle();
        ASSERT_TRUE(title->Movie().Renderer().Player().IsRunning());
        if (key)
            rig.Press(SDL_SCANCODE_SPACE);
        else
            rig.Click();
        rig.Frame();
        EXPECT_EQ(title->GetPhase(), Scenes::TitleScene::Settling) << (key ? "key" : "click");
        EXPECT_FALSE(title->Movie().Renderer().Player().IsRunning());
    }
}

// Each menu button: the scene it makes, how it is entered, the voice of its
// kind. A screen not in this engine yet leaves the title as it was.
TEST(TitleScene, TheButtonsOpenTheirScreensWithTheirVoices)
{
    struct Case {
        const char* button;
        const char* current;
        bool called;
        const char* voice;
    } cases[] = {
        {"title_Start", "name entry", false, "sys_start"},
        {"title_Config", "config", true, "sys_config"},
        {"title_Load", "load", true, "sys_load"},
        {"title_Special", "extras menu", true, "sys_special"},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        Scenes::TitleScene* title = OpenMenu(rig);
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(rig.ClickChild(c.button));
        rig.Frame(Controls::Button::ZoomUpdates + 2);
        EXPECT_EQ(rig.CurrentName(), c.current) << c.button;
        EXPECT_EQ(rig.Current()->GetParent(), c.called ? title : nullptr) << c.button;
        if (auto* screen = rig.CurrentAs<Scenes::SaveLoadScene>()) {
            EXPECT_EQ(screen->GetMode(), 1);
        }
        EXPECT_TRUE(Audio::SoundManager::GetInstance()->Exists(c.voice)) << c.button;
        if (std::string(c.current) == "title") {
            EXPECT_TRUE(rig.log.Contains("TitleScene: scene not registered")) << c.button;
        }
    }
}

// The new run: quick saves (100 to 200) go from the database, slots stay,
// the next quick save is 100 again and the given name is the last one typed.
TEST(TitleScene, MakingTheTitleResetsTheRun)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    SQLite::Connection& save = databases->GetSaveDataBase();
    for (int id : {0, 99, 100, 150, 200})
        ASSERT_TRUE(save.Execute("INSERT INTO playdata (id) VALUES (" + std::to_string(id) + ");"));
    Variable::Preference::GetInstance()->lastquicksaveid = 150;
    Variable::SystemVariableManager::GetInstance()->SetString("ひより", "lastfirstname");
    Variable::PlayData::GetInstance()->givenName = "other";

    ASSERT_NE(rig.Open<Scenes::TitleScene>("TitleScene"), nullptr);
    rig.Frame();
    // The deletion is the system data writer's, off the title's frames.
    ASSERT_TRUE(rig.Manager().GetServices().FlushSystemData());
    const std::string path = databases->GetSaveDataBasePath();
    EXPECT_EQ(Testing::DumpFile(path, "SELECT id FROM playdata ORDER BY id"), "0|\n99|\n");
    EXPECT_EQ(Variable::Preference::GetInstance()->lastquicksaveid, 0);
    EXPECT_EQ(Variable::PlayData::GetInstance()->givenName, "ひより");
    EXPECT_EQ(IO::SaveManager::GetInstance()->GetNextHistoryId(), 500);
}

// Every activation writes the system variables, so a return from a called
// screen keeps what the player unlocked on disk: on the title's first frame,
// not inside the hand-over, which captures the screen and opens the movie.
TEST(TitleScene, EachActivationWritesTheSystemVariables)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Scenes::TitleScene* title = OpenMenu(rig);
    ASSERT_NE(title, nullptr);
    const std::string path = IO::DataBaseManager::GetInstance()->GetSaveDataBasePath();
    const std::string query = "SELECT value FROM systemvariable WHERE name = 'opening'";
    Variable::SystemVariableManager::GetInstance()->SetValue("opening", 2);
    ASSERT_TRUE(rig.ClickChild("title_Config"));
    rig.Frame(Controls::Button::ZoomUpdates + 2);
    ASSERT_EQ(rig.CurrentName(), "config");
    // The running game has written the unlock within a second; taken off the
    // file again, only the title's own write can bring it back.
    rig.Advance(1100);
    rig.Frame();
    ASSERT_TRUE(rig.Manager().GetServices().FlushSystemData());
    EXPECT_EQ(Testing::QueryFileInt(path, query), 2);
    {
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Execute("UPDATE systemvariable SET value = 0 WHERE name = 'opening'"));
    }
    rig.Manager().ReturnScene(rig.Current());
    EXPECT_EQ(Testing::QueryFileInt(path, query), 0);
    rig.Frame();
    EXPECT_EQ(rig.Current(), title);
    EXPECT_EQ(Testing::QueryFileInt(path, query), 2);
    EXPECT_EQ(title->GetPhase(), Scenes::TitleScene::Intro) << "the intro plays again";
    EXPECT_EQ(Variable::Preference::GetInstance()->allvoices, 1);
}

// Two minutes on the menu play the opening movie, whatever the pointer
// does, opened a few seconds ahead; it comes back to a fresh title.
TEST(TitleScene, TheIdleMenuPlaysTheOpeningMovie)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Scenes::TitleScene* title = OpenMenu(rig);
    ASSERT_NE(title, nullptr);
    Platform::MoviePrefetch& movies = *Drawing::DirectXGraphics::GetInstance()->GetMoviePrefetch();
    const size_t before = movies.OpenCount();
    rig.Advance(Scenes::TitleScene::IdleMs - 4 * ScreenRig::kFrameMs);
    rig.Click(10, 10);
    rig.Frame(2);
    EXPECT_EQ(rig.Current(), title);
    // Named by now: the worker gets to it.
    Testing::SpinUntil([&] { return movies.OpenCount() > before; });
    ASSERT_EQ(movies.OpenCount(), before + 1);
    rig.Frame(3);
    ASSERT_EQ(rig.CurrentName(), "movie");
    auto* movie = rig.CurrentAs<Scenes::MovieScene>();
    EXPECT_EQ(movie->GetMovieName(), "opening");
    rig.Frame();
    ASSERT_TRUE(movie->Movie().IsOpen());
    EXPECT_EQ(movies.Take(Scenes::MovieFilePath("opening")), nullptr)
        << "the movie scene took it";
    ScreenRig::EndMovie(movie->Movie().Renderer().Player());
    rig.Frame();
    ASSERT_EQ(rig.CurrentName(), "title");
    // A fresh title plays its intro; the one left was on its menu. (Its
    // address tells nothing: the new one may be made where the old one was.)
    EXPECT_EQ(rig.CurrentAs<Scenes::TitleScene>()->GetPhase(), Scenes::TitleScene::Intro);
}

} // namespace
