/*
 * Tests the event-picture gallery SpecialGraphicScene, its EventGraphicItem slots and the
 * SpecialEventGraphicViewScene viewer through ScreenRig, reading and writing flags with System and
 * SetSystem. Flag values drive each item: 0 locked, 1 unlocked and marked new, 2 seen. Clicking a
 * new item raises its flag to 2 and calls the viewer, or a MovieScene for a movie row, over the
 * gallery. The tests also cover group flags derived from member flags, character pages with their
 * name plate, the viewer's pages and picture-only mode, bad table rows and writing flags to the
 * save file at shutdown.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "controls/WordItem.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "objects/BoardObject.h"
#include "screens/EventGraphicItem.h"
#include "screens/MovieScene.h"
#include "screens/SpecialEventGraphicViewScene.h"
#include "screens/SpecialGraphicScene.h"
#include "screens/SpecialMenuScene.h"
#include "screens/WordScene.h"
#include "tests/screens/ExtrasRig.h"

namespace {

using Scenes::EventGraphicItem;
using Scenes::SpecialEventGraphicViewScene;
using Scenes::SpecialGraphicScene;
using Testing::ScreenRig;
using Testing::SetSystem;
using Testing::System;

// The gallery called from the extras menu, as the player opens it. The
// demo's first character page has fourteen rows for twelve slots: "ev01",
// "ev02", "ev10", then "cg01_01" to "cg01_11"; the second the movie "opening".
SpecialGraphicScene* OpenGallery(ScreenRig& rig)
{
    // Opens the menu first so the gallery has it as parent and Back returns there; each Settle
    // lets the cross-fade finish before input.
    auto* menu = rig.Open<Scenes::SpecialMenuScene>("SpecialMenuScene");
    rig.Settle();
    auto* gallery = rig.Open<SpecialGraphicScene>("SpecialGraphicScene", menu);
    rig.Settle();
    return gallery;
}

// Checks visible != 0 against the item's own layout; a missing child counts as hidden.
bool ItemShows(EventGraphicItem* item, const char* child)
{
    const Objects::Object* object = item->GetLayout().FindChild(child);
    return object != nullptr && object->visible != 0;
}

// Clicks 20 pixels into the item's corner, then gives two frames for the click to be handled.
void ClickItem(ScreenRig& rig, const EventGraphicItem* item)
{
    rig.Click(static_cast<int>(item->x) + 20, static_cast<int>(item->y) + 20);
    rig.Frame(2);
}

// Setting all four cg02 members sets cg02_15 on opening, while one cg03 member does not set
// cg03_15. cg00_20 is set only once cg01_16 and cg02_15 to cg06_15 are all set. Clearing a member
// later leaves its group flag set.
TEST(SpecialGraphicScene, GroupsAreSetOnceAndKept)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    for (const char* member : {"cg02_01", "cg02_02", "cg02_03", "cg02_04"})
        SetSystem(member, 1);
    SetSystem("cg03_01", 1);
    SpecialGraphicScene* gallery = OpenGallery(rig);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(System("cg02_15"), 1);
    EXPECT_EQ(System("cg03_15"), 0);
    EXPECT_EQ(System("cg00_20"), 0);
    SetSystem("cg02_01", 0);
    // Recomputes the group flags from the current member flags without reopening the gallery.
    gallery->UpdateGalleryGroups();
    EXPECT_EQ(System("cg02_15"), 1) << "a group once set stays set";
    for (const char* group : {"cg01_16", "cg03_15", "cg04_15", "cg05_15", "cg06_15"})
        SetSystem(group, 1);
    gallery->UpdateGalleryGroups();
    EXPECT_EQ(System("cg00_20"), 1);
}

TEST(SpecialGraphicScene, ItemsShowTheirStateAndAClickMarksThemSeen)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    // 1 new, 2 seen, 0 locked: one item of each state among the first three slots.
    SetSystem("ev01", 1);
    SetSystem("ev02", 2);
    SetSystem("ev10", 0);
    SpecialGraphicScene* gallery = OpenGallery(rig);
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->GetCharacterCount(), 2);
    // Fourteen rows, twelve slots.
    ASSERT_EQ(gallery->GetItems().size(), 12u);
    EventGraphicItem* fresh = gallery->GetItems()[0];
    EventGraphicItem* seen = gallery->GetItems()[1];
    EventGraphicItem* locked = gallery->GetItems()[2];
    EXPECT_EQ(fresh->GetEventName(), "ev01");
    EXPECT_TRUE(fresh->IsUnlocked());
    EXPECT_TRUE(ItemShows(fresh, "new"));
    EXPECT_TRUE(ItemShows(fresh, "thumbnail"));
    EXPECT_TRUE(seen->IsUnlocked());
    EXPECT_FALSE(ItemShows(seen, "new"));
    EXPECT_FALSE(locked->IsUnlocked());
    EXPECT_FALSE(ItemShows(locked, "thumbnail"));
    EXPECT_FALSE(ItemShows(locked, "base"));
    // Slot order is ev01, ev02, ev10, then cg01_01 on; slot 3 holds cg01_01, so the last slot, 11,
    // holds cg01_09.
    EXPECT_EQ(gallery->GetItems()[11]->GetEventName(), "cg01_09");

    // The thumbnail is the first page's picture from the thumbnail folder,
    // drawn in its slot.
    auto* thumbnail = dynamic_cast<Objects::BoardObject*>(fresh->GetLayout().FindChild("thumbnail"));
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_NE(thumbnail->GetBoard(), nullptr);
    const std::string file = thumbnail->GetBoard()->texture->GetFileName();
    EXPECT_NE(file.find("thumbnail/ev01a.png"), std::string::npos) << file;
    rig.DrawFrame();
    const Testing::Picture screen = Testing::ScreenPicture();
    const Testing::Picture source = Testing::ReadPicture(thumbnail->GetBoard()->texture->GetDeviceTexture());
    // Compares one pixel: (96, 54) in the thumbnail texture against the same offset from the
    // thumbnail's screen position, so the picture must be drawn at that spot.
    const int sx = static_cast<int>(fresh->x + thumbnail->x) + 96;
    const int sy = static_cast<int>(fresh->y + thumbnail->y) + 54;
    EXPECT_EQ(screen.Rgb(sx, sy), source.Rgb(96, 54));

    // A locked item cannot be opened.
    ClickItem(rig, locked);
    EXPECT_EQ(rig.Current(), gallery);
    // The new one: 2, its mark gone, the viewer called from the gallery.
    ClickItem(rig, fresh);
    // The click raises the flag from 1 to 2, which hides the new mark.
    EXPECT_EQ(System("ev01"), 2);
    EXPECT_FALSE(ItemShows(fresh, "new"));
    auto* viewer = rig.CurrentAs<SpecialEventGraphicViewScene>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetParent(), gallery);
    EXPECT_TRUE(Audio::SoundManager::GetInstance()->Exists("se_select"));
    // Returning the viewer, then the gallery, and opening a new gallery shows that the seen state
    // comes from the flag, not from the old scene.
    rig.Manager().ReturnScene(viewer);
    rig.Settle();

    // Opened again, the mark stays away.
    rig.Manager().ReturnScene(gallery);
    rig.Settle();
    // After the gallery is returned, the current scene is the menu, which becomes the new
    // gallery's parent.
    SpecialGraphicScene* again = rig.Open<SpecialGraphicScene>("SpecialGraphicScene", rig.Current());
    rig.Settle();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(ItemShows(again->GetItems()[0], "new"));
    EXPECT_TRUE(again->GetItems()[0]->IsUnlocked());
}

TEST(SpecialGraphicScene, CharactersTurnWithoutWrappingAndMoveTheNamePlate)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    SpecialGraphicScene* gallery = OpenGallery(rig);
    ASSERT_NE(gallery, nullptr);
    auto* plate = dynamic_cast<Objects::BoardObject*>(gallery->GetLayout().FindChild("sp_gallery_name"));
    ASSERT_NE(plate, nullptr);
    auto* first = dynamic_cast<Controls::Button*>(gallery->GetLayout().FindChild("sp_gallery_01"));
    auto* second = dynamic_cast<Controls::Button*>(gallery->GetLayout().FindChild("sp_gallery_02"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each step turns with a member-function pointer and expects the shown character, the name
    // plate's u coordinate and the item count. Previous on character 0 and Next on character 1
    // leave the character unchanged, so turning does not wrap.
    struct Step {
        void (SpecialGraphicScene::*turn)(Controls::Control*);
        int shown;
        int plateU;
        size_t items;
    } steps[] = {
        {&SpecialGraphicScene::PreviousCharacter, 0, 528, 12},
        {&SpecialGraphicScene::NextCharacter, 1, 440, 1},
        {&SpecialGraphicScene::NextCharacter, 1, 440, 1},
        {&SpecialGraphicScene::PreviousCharacter, 0, 528, 12},
    };
    for (const Step& step : steps) {
        (gallery->*step.turn)(nullptr);
        EXPECT_EQ(gallery->GetShownCharacter(), step.shown);
        EXPECT_EQ(plate->rect.u, step.plateU);
        EXPECT_EQ(gallery->GetItems().size(), step.items);
        EXPECT_EQ(first->checked, step.shown == 0 ? 1 : 0);
        EXPECT_EQ(second->checked, step.shown == 1 ? 1 : 0);
    }
    // The tab of the second character, clicked.
    ASSERT_TRUE(rig.ClickChild("sp_gallery_02"));
    // Waits out the button's zoom frames, plus two, before the shown character is checked.
    rig.Frame(Controls::Button::ZoomUpdates + 2);
    EXPECT_EQ(gallery->GetShownCharacter(), 1);
}

// The movie plays over the gallery and the menu music comes back after it.
TEST(SpecialGraphicScene, AMovieItemPlaysAndTheMusicComesBack)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    SetSystem("opening", 1);
    SpecialGraphicScene* gallery = OpenGallery(rig);
    ASSERT_NE(gallery, nullptr);
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    // The menu's music is playing before the movie starts.
    ASSERT_TRUE(sounds->Exists("bgm_title"));
    // The second character page holds the single movie item.
    gallery->NextCharacter(nullptr);
    ASSERT_EQ(gallery->GetItems().size(), 1u);
    EXPECT_TRUE(gallery->GetItems()[0]->IsMovie());
    ClickItem(rig, gallery->GetItems()[0]);
    auto* movie = rig.CurrentAs<Scenes::MovieScene>();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetMovieName(), "opening");
    rig.Settle();
    // The menu music is stopped while the movie plays.
    EXPECT_FALSE(sounds->Exists("bgm_title"));
    // Ends the playback at once, so the movie scene hands back to the gallery.
    ScreenRig::EndMovie(movie->Movie().Renderer().Player());
    rig.FrameUntil([&] { return rig.Current() == gallery; }, 60);
    ASSERT_EQ(rig.Current(), gallery);
    // One more frame after the gallery is back, before the music is checked.
    rig.Frame();
    EXPECT_TRUE(sounds->Exists("bgm_title"));
}

// ev01 has two pages. On page 0 the back button is hidden and the next button shown.
TEST(SpecialEventGraphicViewScene, PagesTurnAndPictureOnlyModePlaysSpots)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    SetSystem("ev01", 2);
    SpecialGraphicScene* gallery = OpenGallery(rig);
    ASSERT_NE(gallery, nullptr);
    ClickItem(rig, gallery->GetItems()[0]);
    auto* viewer = rig.CurrentAs<SpecialEventGraphicViewScene>();
    ASSERT_NE(viewer, nullptr);
    rig.Settle();
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    ASSERT_EQ(viewer->GetPageCount(), 2);
    ASSERT_NE(viewer->GetPicture(), nullptr);
    EXPECT_EQ(viewer->GetLayout().FindChild("Illust_back")->visible, 0);
    EXPECT_EQ(viewer->GetLayout().FindChild("Illust_next")->visible, 1);

    // The layout shown: a spot plays nothing.
    rig.Click(150, 350);
    rig.Frame(2);
    EXPECT_FALSE(sounds->Exists("A0002"));
    // The !_cgclick button switches to picture-only mode, which hides the whole layout.
    ASSERT_TRUE(rig.ClickChild("!_cgclick"));
    rig.Frame(Controls::Button::ZoomUpdates + 2);
    ASSERT_EQ(viewer->GetMode(), SpecialEventGraphicViewScene::PictureOnly);
    EXPECT_EQ(viewer->GetLayout().visible, 0);
    // The same spot in picture-only mode plays voice A0002.
    rig.Click(150, 350);
    rig.Frame(2);
    EXPECT_TRUE(sounds->Exists("A0002"));
    // The right button brings the layout back instead of leaving.
    rig.Click(500, 300, SDL_BUTTON_RIGHT);
    rig.Frame(2);
    EXPECT_EQ(viewer->GetMode(), SpecialEventGraphicViewScene::LayoutShown);
    EXPECT_EQ(rig.Current(), viewer);

    viewer->NextPage(nullptr);
    EXPECT_EQ(viewer->GetCurrentPage(), 1);
    // Stopped, the voice goes at the sound timer's next pass.
    rig.Frame(4);
    EXPECT_FALSE(sounds->Exists("A0002")) << "a page turn stops the voice";
    EXPECT_EQ(viewer->GetLayout().FindChild("Illust_next")->visible, 0);
    // NextPage on the last page leaves the page at 1.
    viewer->NextPage(nullptr);
    EXPECT_EQ(viewer->GetCurrentPage(), 1);
    // With the layout shown, a right click leaves the viewer and returns to the gallery.
    rig.Click(500, 300, SDL_BUTTON_RIGHT);
    rig.Frame(2);
    rig.Settle();
    EXPECT_EQ(rig.Current(), gallery);
}

// The book gallery's viewer: no picture-only button; and an event without
// pages, an empty viewer that its way back leaves.
TEST(SpecialEventGraphicViewScene, WithoutThePictureOnlyButtonAndWithoutPages)
{
    // The viewer is created and called directly over the current scene, with its picture-only
    // button turned off.
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Scenes::Scene* opener = rig.Current();
    for (const char* event : {"ev01", "no_such_event"}) {
        auto* viewer = dynamic_cast<SpecialEventGraphicViewScene*>(rig.Manager().CreateScene("SpecialEventGraphicViewScene"));
        ASSERT_NE(viewer, nullptr);
        viewer->SetPictureOnlyButton(false);
        // Open is called before CallScene, so the event is loaded when the viewer starts.
        viewer->Open(event);
        rig.Manager().CallScene(viewer, opener);
        rig.Settle();
        EXPECT_EQ(viewer->GetLayout().FindChild("!_cgclick")->visible, 0) << event;
        // Clicking the hidden button is expected to do nothing, so its result is ignored and the
        // mode must stay LayoutShown.
        rig.ClickChild("!_cgclick");
        rig.Frame(Controls::Button::ZoomUpdates + 2);
        EXPECT_EQ(viewer->GetMode(), SpecialEventGraphicViewScene::LayoutShown) << event;
        if (std::string(event) == "no_such_event") {
            EXPECT_EQ(viewer->GetPicture(), nullptr);
            EXPECT_TRUE(rig.log.Contains("SpecialEventGraphicViewScene: no_such_event has no pages"));
        }
        viewer->Back(nullptr);
        rig.Settle();
        EXPECT_EQ(rig.Current(), opener) << event;
    }
}

// Missing tables, rows naming pictures out of their folder, character ids
// far out of range: logged, the gallery stays usable.
TEST(SpecialGraphicScene, BadRowsLeaveAUsableGallery)
{
    // Character 0 gets the '../evil' movie and a row of NULLs. 2147483647 and -3 are ids out of
    // range. An empty database later replaces the table.
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Scenes::Scene* opener = rig.Current();
    ASSERT_TRUE(Testing::UseGameDataBase(
        "CREATE TABLE special_eventgraphic (event_name TEXT, is_movie INTEGER, character_id INTEGER, \"order\" INTEGER);"
        "INSERT INTO special_eventgraphic VALUES ('../evil', 1, 0, 0), ('far', 0, 2147483647, 0),"
        " ('neg', 0, -3, 0), (NULL, NULL, 0, 1);"));
    SetSystem("../evil", 1);
    auto* gallery = rig.Open<SpecialGraphicScene>("SpecialGraphicScene", opener);
    rig.Settle();
    ASSERT_NE(gallery, nullptr);
    // The largest id plus one, 2147483648, is clamped to 99 pages and logged.
    EXPECT_EQ(gallery->GetCharacterCount(), 99);
    EXPECT_TRUE(rig.log.Contains("character pages 2147483648 outside 0..99"));
    // Only the two rows with character_id 0 fill page 0.
    ASSERT_EQ(gallery->GetItems().size(), 2u);
    // The movie's thumbnail would be "../evil.png".
    EXPECT_TRUE(rig.log.Contains("resource name refused: Event/thumbnail/../evil.png"));
    gallery->ShowCharacter(8);
    EXPECT_TRUE(rig.log.Contains("SpecialGraphicScene: no name plate for character 8"));
    // A database without the table makes the next page change fail.
    ASSERT_TRUE(Testing::UseGameDataBase(""));
    gallery->ShowCharacter(0);
    // An unreadable table leaves character 8 shown.
    EXPECT_EQ(gallery->GetShownCharacter(), 8) << "a table that cannot be read changes nothing";
    EXPECT_TRUE(rig.log.Contains("SpecialGraphicScene: table special_eventgraphic not readable"));
    gallery->Back(nullptr);
    rig.Settle();
    EXPECT_EQ(rig.Current(), opener);
}

// The unlocks reach the save database file through the engine's shutdown.
TEST(SpecialGraphicScene, AClickAndAReadTermAreStoredWhenTheEngineStops)
{
    // The click and the glossary read both raise their flags to 2; rig.ShutDown must write both to
    // the save database file.
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    SetSystem("ev01", 1);
    SpecialGraphicScene* gallery = OpenGallery(rig);
    ASSERT_NE(gallery, nullptr);
    ClickItem(rig, gallery->GetItems()[0]);
    ASSERT_EQ(System("ev01"), 2);
    rig.Settle();
    // And a term read in the glossary.
    SetSystem("tips_andon", 1);
    auto* glossary = rig.Open<Scenes::WordScene>("WordScene", rig.Current());
    rig.Settle();
    ASSERT_NE(glossary, nullptr);
    ASSERT_EQ(glossary->GetItems()[0]->variableName, "tips_andon");
    glossary->OnWordClick(glossary->GetItems()[0].get());
    ASSERT_EQ(System("tips_andon"), 2);
    // The path is read before shutdown, while the database manager still holds it.
    const std::string path = IO::DataBaseManager::GetInstance()->GetSaveDataBasePath();
    rig.ShutDown();
    SQLite::Connection file;
    ASSERT_TRUE(file.Open(path, SQLite::Connection::OpenMode::ReadOnly));
    for (const char* name : {"ev01", "tips_andon"}) {
        // The names are fixed literals placed directly into the query text.
        auto row = file.Prepare(std::string("SELECT value FROM systemvariable WHERE name = '") + name + "'");
        ASSERT_TRUE(row && row->Step().IsRow()) << name;
        // 2 is the seen value the gallery click and the glossary click wrote.
        EXPECT_EQ(row->GetColumnInt(0), 2) << name;
    }
}

} // namespace
