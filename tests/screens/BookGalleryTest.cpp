#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/Button.h"
#include "input/MouseDecorater.h"
#include "objects/BoardObject.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/SpecialBookScene.h"
#include "tests/screens/ExtrasRig.h"

namespace {

using Scenes::BookItem;
using Scenes::SpecialBookScene;
using Testing::ExtrasRig;

// Six display orders: locked, new, read, a flag that is no variable, a row
// of NULLs, and no row at all.
const char* const kBookRows =
    "CREATE TABLE special_book (flag_name TEXT, display_order INTEGER, scriptfile TEXT, eventname TEXT,"
    " x INTEGER, y INTEGER);"
    "INSERT INTO special_book VALUES ('book01', 0, 'book01', 'ev01', 500, 500), ('book02', 1, 'book02', 'ev02', 0, 0),"
    " ('book03', 2, 'book03', 'ev01', 0, 0), ('nosuch', 3, 'book01', 'ev01', 0, 0),"
    " (NULL, 4, NULL, NULL, NULL, NULL);";

// Where a book lies on the screen (its placeholder in "sp_book"): a point
// of its click area clear of the illustration button, and that button's
// centre (which lies inside the click area too).
Utility::Point BookPoint(int order) { return {60 + (order % 3) * 300 + 30, 20 + (order / 3) * 270 + 30}; }
Utility::Point IllustPoint(int order) { return {60 + (order % 3) * 300 + 106, 20 + (order / 3) * 270 + 176}; }

SpecialBookScene* OpenBooks(ExtrasRig& rig)
{
    auto& system = ExtrasRig::System();
    system.SetValue("book01", 0);
    system.SetValue("book02", 1);
    system.SetValue("book03", 2);
    rig.WriteScript("book02", {"<bgm name=\"bgm_night\">", "<voice name=\"A0001\">", "＠少女", "「本のなか」", "<pb>",
                               "<scenarioend>"});
    return rig.OpenGallery<SpecialBookScene>("SpecialBookScene");
}

bool Visible(BookItem& entry, const char* child)
{
    const Objects::Object* object = entry.GetLayout().FindChild(child);
    return object != nullptr && object->visible == 1;
}

TEST(BookGallery, EachBookShowsItsFlag)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_TRUE(rig.UseGameData(kBookRows));
    SpecialBookScene* gallery = OpenBooks(rig);
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(rig.Current(), gallery);
    const struct {
        const char* what;
        bool unlocked;
        bool newMark;
        std::string script;
    } cases[] = {
        {"flag 0", false, false, "book01"}, {"flag 1", true, true, "book02"}, {"flag 2", true, false, "book03"},
        {"no such variable", false, false, "book01"}, {"NULL columns", false, false, ""}, {"no row", false, false, ""},
    };
    ASSERT_EQ(gallery->GetEntries().size(), 6u);
    for (int d = 0; d < 6; ++d) {
        const auto& c = cases[d];
        SCOPED_TRACE(c.what);
        BookItem& entry = *gallery->GetEntries()[static_cast<size_t>(d)];
        EXPECT_EQ(entry.name, std::to_string(d));
        EXPECT_EQ(entry.IsUnlocked(), c.unlocked);
        EXPECT_EQ(entry.GetScenarioFile(), c.script);
        EXPECT_EQ(Visible(entry, "thumbnail"), c.unlocked);
        EXPECT_EQ(Visible(entry, "sp_book_new"), c.newMark);
        auto* illust = dynamic_cast<Controls::Button*>(entry.GetLayout().FindChild("sp_book_illust"));
        auto* circle = dynamic_cast<Controls::Button*>(entry.GetLayout().FindChild("sp_book_circle"));
        ASSERT_NE(illust, nullptr);
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(illust->visible == 1 && illust->enabled == 1, c.unlocked);
        EXPECT_EQ(circle->enabled == 1, c.unlocked);
        // The cell follows the display order, whatever the row's columns.
        auto* thumbnail = dynamic_cast<Objects::BoardObject*>(entry.GetLayout().FindChild("thumbnail"));
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(Testing::SourceOf(thumbnail->GetBoard()), (Utility::Point{(d % 3) * 180, (d / 3) * 208}));
        // The book's place is its placeholder's.
        EXPECT_EQ(entry.x, 60 + (d % 3) * 300);
        EXPECT_EQ(entry.y, 20 + (d / 3) * 270);
    }
    // A locked book takes no click; the gallery stays.
    const Utility::Point locked = BookPoint(0);
    rig.ClickAt(locked.x, locked.y);
    EXPECT_EQ(rig.Current(), gallery);
    EXPECT_EQ(ExtrasRig::System().GetValue("book01"), 0);
}

// A click on a new book: the flag 2 and the mark gone before the replay is
// current, the replay over the gallery on the row's script.
TEST(BookGallery, AClickOnABookReplaysIt)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    SpecialBookScene* gallery = OpenBooks(rig);
    ASSERT_NE(gallery, nullptr);
    BookItem& entry = *gallery->GetEntries()[1];
    ASSERT_TRUE(Visible(entry, "sp_book_new"));
    const Utility::Point point = BookPoint(1);
    rig.ClickAt(point.x, point.y);
    auto* replay = rig.CurrentAs<Scenes::BookScene>();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->GetParent(), gallery);
    EXPECT_EQ(replay->GetConductor().scriptFile, "book02");
    EXPECT_EQ(ExtrasRig::System().GetValue("book02"), 2);
    EXPECT_FALSE(Visible(entry, "sp_book_new"));
    EXPECT_EQ(gallery->GetParent(), rig.menu);
}

// The illustration button lies inside the book's click area: its click
// opens the picture view only, without its click-picture button, and the
// book stays new.
TEST(BookGallery, TheIllustrationOpensOnlyThePictureView)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    SpecialBookScene* gallery = OpenBooks(rig);
    ASSERT_NE(gallery, nullptr);
    const Utility::Point point = IllustPoint(1);
    ASSERT_TRUE(gallery->GetEntries()[1]->HitCollision(point));
    const size_t scenes = rig.Manager().GetScenes().size();
    rig.ClickAt(point.x, point.y);
    rig.FrameUntil([&] { return rig.Current() != gallery; }, 30);
    auto* view = rig.CurrentAs<Testing::PictureViewStandIn>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParent(), gallery);
    EXPECT_EQ(view->opened, "ev02");
    EXPECT_EQ(view->clickSwitch, 0);
    EXPECT_EQ(ExtrasRig::System().GetValue("book02"), 1);
    rig.Frame(2);
    EXPECT_EQ(rig.Manager().GetScenes().size(), scenes + 1);
}

// An open book's round mark is a mark: the pointer over it stays an arrow
// where over the illustration button it becomes the hand.
TEST(BookGallery, TheRoundMarkPromisesNoAction)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    SpecialBookScene* gallery = OpenBooks(rig);
    ASSERT_NE(gallery, nullptr);
    BookItem& book = *gallery->GetEntries()[2];
    ASSERT_TRUE(book.IsUnlocked());
    const Objects::Object* circle = book.GetLayout().FindChild("sp_book_circle");
    ASSERT_NE(circle, nullptr);
    const int x = static_cast<int>(book.x + circle->x) + circle->GetWidth() / 2;
    const int y = static_cast<int>(book.y + circle->y) + circle->GetHeight() / 2;
    Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance();
    ASSERT_NE(decorater, nullptr);
    // What the pointer asks for at a point, in a frame of its own.
    const auto pointerAt = [&](Utility::Point at) {
        decorater->Update();
        gallery->OnMouseMove(&at);
        return decorater->GetRequestedKind();
    };
    ASSERT_EQ(pointerAt(IllustPoint(2)), Input::MouseDecorater::Hand);
    EXPECT_EQ(pointerAt({x, y}), Input::MouseDecorater::Arrow);
}

// What each activation does to the sound: the first nothing, back from the
// view nothing, back from a replay the menu's music again and no voice.
TEST(BookGallery, ComingBackFromAReplayBringsTheMenuMusicBack)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    SpecialBookScene* gallery = OpenBooks(rig);
    ASSERT_NE(gallery, nullptr);
    auto& sounds = ExtrasRig::Sounds();
    ASSERT_TRUE(ExtrasRig::MenuMusicPlays());

    // Back from the picture view: the music is left alone (here: stopped).
    sounds.StopType(Audio::Bgm);
    Utility::Point point = IllustPoint(1);
    rig.ClickAt(point.x, point.y);
    rig.FrameUntil([&] { return rig.Current() != gallery; }, 30);
    ASSERT_NE(rig.CurrentAs<Testing::PictureViewStandIn>(), nullptr);
    rig.Current()->Back(nullptr);
    rig.Settle();
    ASSERT_EQ(rig.Current(), gallery);
    EXPECT_FALSE(ExtrasRig::MenuMusicPlays());

    // Back from a replay: the menu's music again and the replay's voice gone.
    point = BookPoint(1);
    rig.ClickAt(point.x, point.y);
    auto* replay = rig.CurrentAs<Scenes::BookScene>();
    ASSERT_NE(replay, nullptr);
    rig.FrameUntil([&] { return sounds.Exists("A0001"); }, 60);
    ASSERT_TRUE(sounds.Exists("A0001"));
    replay->ExitScenario();
    rig.Settle();
    ASSERT_EQ(rig.Current(), gallery);
    EXPECT_TRUE(ExtrasRig::MenuMusicPlays());
    EXPECT_FALSE(sounds.Exists("A0001"));
    EXPECT_FALSE(sounds.Exists("bgm_night"));
}

// Back without a parent opens a new extras menu; without a menu it is
// logged and the gallery stays.
TEST(BookGallery, BackWithoutAParentOpensTheMenu)
{
    for (const bool withMenu : {true, false}) {
        SCOPED_TRACE(withMenu ? "menu" : "no menu");
        // Without a menu: its name makes nothing, as in a game that has none.
        const ExtrasRig::SceneCreators noMenu{{"SpecialMenuScene", []() -> Scenes::Scene* { return nullptr; }}};
        ExtrasRig rig(withMenu ? Testing::ExtrasStandIns() : noMenu);
        ASSERT_TRUE(rig.Ok());
        auto* gallery = rig.Open<SpecialBookScene>("SpecialBookScene");
        ASSERT_NE(gallery, nullptr);
        rig.Settle();
        ASSERT_EQ(gallery->GetParent(), nullptr);
        gallery->Back(nullptr);
        rig.Settle();
        if (withMenu) {
            EXPECT_NE(rig.CurrentAs<Testing::ExtrasMenuStandIn>(), nullptr);
        } else {
            EXPECT_EQ(rig.Current(), gallery);
            EXPECT_TRUE(rig.log.Contains("no scene \"SpecialMenuScene\""));
        }
    }
}

// Missing tables and layouts: logged, every book locked, no crash; without
// its layout the gallery leaves at once.
TEST(BookGallery, BadDataIsLoggedAndLeavesTheGalleryUsable)
{
    {
        ExtrasRig rig;
        ASSERT_TRUE(rig.Ok());
        ASSERT_TRUE(rig.UseGameData("CREATE TABLE other (a);"));
        SpecialBookScene* gallery = OpenBooks(rig);
        ASSERT_NE(gallery, nullptr);
        EXPECT_TRUE(rig.log.Contains("SpecialBookScene: table special_book not readable"));
        for (const auto& entry : gallery->GetEntries())
            EXPECT_FALSE(entry->IsUnlocked());
    }
    // "BookScene" of another class: nothing opens, the stray scene goes.
    ExtrasRig strays({{"SpecialMenuScene", &Testing::MakeExtrasMenuStandIn},
                      {"BookScene", &Testing::MakeExtrasMenuStandIn}});
    ASSERT_TRUE(strays.Ok());
    SpecialBookScene* books = OpenBooks(strays);
    ASSERT_NE(books, nullptr);
    const size_t scenes = strays.Manager().GetScenes().size();
    const Utility::Point point = BookPoint(1);
    strays.ClickAt(point.x, point.y);
    strays.Frame();
    EXPECT_EQ(strays.Current(), books);
    EXPECT_EQ(strays.Manager().GetScenes().size(), scenes);
    EXPECT_TRUE(strays.log.Contains("scene of an unexpected class: BookScene"));
}

} // namespace
