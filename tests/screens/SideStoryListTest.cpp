/*
 * Tests the side-story gallery, SpecialSubScenarioScene, and the replays it and the book gallery
 * start, each on a fresh ExtrasRig. A test may swap in its own game data as SQL, sets system
 * flags, opens the list and reads its entries and named layout children. The flag values decide
 * each entry: 0 locked, 1 marked new, 2 marked read. The tests cover paging, marks, hover
 * explanations, tabs, odd type data and the way back to the menu. The last tests check that
 * replays return to their gallery and that flags raised to 2 reach the save file at shutdown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "data/SQLitePreparedStatement.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/SpecialBookScene.h"
#include "screens/SpecialSubScenarioScene.h"
#include "tests/screens/ExtrasRig.h"
#include "util/StringUtility.h"

namespace {

using Scenes::SpecialSubScenarioScene;
using Scenes::SubScenarioItem;
using Testing::ExtrasRig;

// The centre of a slot's cursor button in "SP_Memory" (slot 1 rightmost).
Utility::Point SlotPoint(int slot) { return {880 - (slot - 1) * 72 + 28, 240}; }

// Counts the slots of the current page whose entry is visible. Unused slots are hidden, so the
// count is the number of stories shown on that page; for 21 stories on page 2 it is 1.
int VisibleEntries(SpecialSubScenarioScene& list)
{
    int count = 0;
    for (int i = 0; i < SpecialSubScenarioScene::SlotCount; ++i)
        count += list.GetEntry(i).visible == 1 ? 1 : 0;
    return count;
}

// Searches the scene's layout, so a pager button that does not exist there counts as hidden, the
// same as one with visible set to 0.
bool ButtonShown(Scenes::Scene& scene, const char* name)
{
    const Objects::Object* button = scene.GetLayout().FindChild(name);
    return button != nullptr && button->visible == 1;
}

// Searches the entry's own layout, not the scene's, so each slot's new and read marks are checked
// separately.
bool MarkShown(SubScenarioItem& entry, const char* name)
{
    const Objects::Object* mark = entry.GetLayout().FindChild(name);
    return mark != nullptr && mark->visible == 1;
}

// Stories 0, 1, 9, 10, 11, 20 and 21 of a type against its pages: the last
// page, the pager's buttons at either end and the entries of the last page.
TEST(SideStoryList, PagesHoldTenStoriesEach)
{
    // One case per type: the type's story count, the expected last page index and the entries
    // shown on it. With ten per page, 21 stories give pages 0 to 2 and one entry on page 2, while
    // 0 stories still give page 0 with none shown.
    const struct {
        int stories;
        int lastPage;
        int onLastPage;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {9, 0, 9}, {10, 0, 10}, {11, 1, 1}, {20, 1, 10}, {21, 2, 1}};
    // The table holds only the four columns the list reads; type t gets cases[t].stories rows, so
    // the type index and the case index match.
    std::string sql = "CREATE TABLE special_subscenario_item (type INTEGER, title TEXT, flag_name TEXT,"
                      " explanation TEXT);";
    // Type 0 gets no rows, because its case has 0 stories.
    for (int t = 0; t < 7; ++t)
        for (int i = 0; i < cases[t].stories; ++i)
            sql += "INSERT INTO special_subscenario_item VALUES (" + std::to_string(t) + ", 'story', 'sub01', '');";
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_TRUE(rig.UseGameData(sql));
    auto* list = rig.OpenGallery<SpecialSubScenarioScene>("SpecialSubScenarioScene");
    ASSERT_NE(list, nullptr);
    // max(type) is 6 although type 0 has no story.
    EXPECT_EQ(list->GetTypeCount(), 7);
    // Pages are walked per type, so any state left over from the previous type would show up here.
    for (int t = 0; t < 7; ++t) {
        const auto& c = cases[t];
        SCOPED_TRACE(std::to_string(c.stories) + " stories");
        list->SelectType(t);
        EXPECT_EQ(list->GetPage(), 0);
        EXPECT_EQ(list->LastPage(), c.lastPage);
        EXPECT_FALSE(ButtonShown(*list, "sp_memory_back"));
        EXPECT_EQ(ButtonShown(*list, "sp_memory_next"), c.lastPage > 0);
        // Two presses more than needed show that the pager stops at the last page instead of
        // wrapping or running past it; with 0 stories the two presses leave page 0.
        for (int i = 0; i < c.lastPage + 2; ++i)
            list->OnNextPage(nullptr);
        EXPECT_EQ(list->GetPage(), c.lastPage);
        EXPECT_EQ(ButtonShown(*list, "sp_memory_back"), c.lastPage > 0);
        EXPECT_FALSE(ButtonShown(*list, "sp_memory_next"));
        EXPECT_EQ(VisibleEntries(*list), c.onLastPage);
        // Going back is clamped the same way, at page 0.
        for (int i = 0; i < c.lastPage + 2; ++i)
            list->OnPreviousPage(nullptr);
        EXPECT_EQ(list->GetPage(), 0);
    }
}

// A fresh save has read no side story and unlocked none: every title is
// locked, and no entry of either group is marked new or read.
TEST(SideStoryList, AFreshSaveShowsNothingReadOrNew)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    auto* list = rig.OpenGallery<SpecialSubScenarioScene>("SpecialSubScenarioScene");
    ASSERT_NE(list, nullptr);
    // Uses the rig's default game data, so every type it defines is checked.
    for (int type = 0; type < list->GetTypeCount(); ++type) {
        list->SelectType(type);
        // Guards the inner loop: without at least one entry per type, the checks below would pass
        // with nothing tested.
        ASSERT_GT(VisibleEntries(*list), 0);
        for (int i = 0; i < VisibleEntries(*list); ++i) {
            SCOPED_TRACE("type " + std::to_string(type) + ", entry " + std::to_string(i));
            EXPECT_EQ(list->GetEntry(i).GetTitle().text, SubScenarioItem::LockedTitle);
            EXPECT_FALSE(MarkShown(list->GetEntry(i), "sp_memory_new"));
            EXPECT_FALSE(MarkShown(list->GetEntry(i), "sp_memory_check"));
        }
    }
}

// Flag 1 shows the new mark and flag 2 the read mark. subA1 is also set, yet entry 0 stays locked.
TEST(SideStoryList, TitlesExplanationsAndTabs)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    ExtrasRig::System().SetValue("subA1", 1);
    ExtrasRig::System().SetValue("sub02", 1);
    ExtrasRig::System().SetValue("sub03", 2);
    auto* list = rig.OpenGallery<SpecialSubScenarioScene>("SpecialSubScenarioScene");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCurrentType(), 0);
    // Eleven records in type 0 means a second page, which the tab check below needs.
    ASSERT_EQ(list->GetRecordCount(), 11u);
    // Locked: ten question marks and no mark; new; seen.
    EXPECT_EQ(list->GetEntry(0).GetTitle().text, SubScenarioItem::LockedTitle);
    EXPECT_EQ(list->GetEntry(0).GetTitle().GetLetterCount(), 10u);
    EXPECT_FALSE(MarkShown(list->GetEntry(0), "sp_memory_new"));
    EXPECT_FALSE(MarkShown(list->GetEntry(0), "sp_memory_check"));
    EXPECT_EQ(list->GetEntry(1).GetTitle().text, "夕暮れの帰り道");
    EXPECT_TRUE(MarkShown(list->GetEntry(1), "sp_memory_new"));
    EXPECT_FALSE(MarkShown(list->GetEntry(1), "sp_memory_check"));
    EXPECT_EQ(list->GetEntry(2).GetTitle().text, "市の日　Ｐａｒｔ　１");
    EXPECT_TRUE(MarkShown(list->GetEntry(2), "sp_memory_check"));
    EXPECT_FALSE(MarkShown(list->GetEntry(2), "sp_memory_new"));
    // dynamic_cast yields null if the child is missing or not a Button, which the asserts below
    // catch.
    auto* tab1 = dynamic_cast<Controls::Button*>(list->GetLayout().FindChild("sp_memory_ch01"));
    auto* tab2 = dynamic_cast<Controls::Button*>(list->GetLayout().FindChild("sp_memory_ch02"));
    ASSERT_NE(tab1, nullptr);
    ASSERT_NE(tab2, nullptr);
    EXPECT_EQ(tab1->checked, 1);

    // The explanation under the pointer: empty over a locked story.
    const struct {
        int slot;
        int hovered;
        std::string explanation;
    } hovers[] = {{2, 1, "帰り道での寄り道。"}, {1, 0, ""}, {3, 2, "表通りの市で。"}};
    for (const auto& h : hovers) {
        const Utility::Point point = SlotPoint(h.slot);
        ExtrasRig::Move(point.x, point.y);
        // Two frames let the pointer move reach the hover handling before it is checked.
        rig.Frame(2);
        EXPECT_EQ(list->GetHoveredSlot(), h.hovered) << h.slot;
        EXPECT_EQ(list->GetExplanation().text, h.explanation) << h.slot;
        EXPECT_EQ(list->GetExplanation().GetLetterCount() > 0, !h.explanation.empty()) << h.slot;
    }
    // A point away from every slot resets the hover to -1 and empties the explanation.
    ExtrasRig::Move(10, 560);
    rig.Frame(2);
    EXPECT_EQ(list->GetHoveredSlot(), -1);
    EXPECT_EQ(list->GetExplanation().GetLetterCount(), 0u);

    // Another tab: its stories from page 0, only that tab checked, the
    // half-width titles in full width.
    list->OnNextPage(nullptr);
    ASSERT_EQ(list->GetPage(), 1);
    // The click lands on the sp_memory_ch02 tab, as the checks after it show.
    const Utility::Point tab{40 + 60, 90 + 20};
    rig.ClickAt(tab.x, tab.y);
    // The result is not asserted here; the EXPECT on the next line reports a tab change that never
    // happens.
    rig.FrameUntil([&] { return list->GetCurrentType() == 1; }, 30);
    EXPECT_EQ(list->GetCurrentType(), 1);
    EXPECT_EQ(list->GetPage(), 0);
    EXPECT_EQ(tab1->checked, 0);
    EXPECT_EQ(tab2->checked, 1);
    EXPECT_EQ(list->GetRecordCount(), 2u);
    EXPECT_EQ(list->GetEntry(0).GetTitle().text, "ガーデン　Ｄａｙ　１");
    EXPECT_EQ(list->GetEntry(1).GetTitle().text, SubScenarioItem::LockedTitle);
    EXPECT_EQ(VisibleEntries(*list), 2);
}

// Only an unlocked entry opens a replay. Replaying raises the flag from 1 to 2 and turns the
// entry's new mark into the read mark.
TEST(SideStoryList, AClickOnAnUnlockedStoryReplaysIt)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    // A one-page script ending in <scenarioend>, written so the replay has something to load.
    rig.WriteScript("sub02", {"<voice name=\"A0001\">", "＠少女", "「寄り道」", "<pb>", "<scenarioend>"});
    ExtrasRig::System().SetValue("sub02", 1);
    auto* list = rig.OpenGallery<SpecialSubScenarioScene>("SpecialSubScenarioScene");
    ASSERT_NE(list, nullptr);
    // A locked story takes no click.
    Utility::Point point = SlotPoint(1);
    rig.ClickAt(point.x, point.y);
    // Twenty frames give any transition time to start, so an unchanged current scene means the
    // click was refused.
    rig.Frame(20);
    ASSERT_EQ(rig.Current(), list);
    point = SlotPoint(2);
    rig.ClickAt(point.x, point.y);
    rig.FrameUntil([&] { return rig.Current() != list; }, 30);
    auto* replay = rig.CurrentAs<Scenes::MemoryScene>();
    ASSERT_NE(replay, nullptr);
    // The replay is called over the list, which is what brings the player back to the list
    // afterwards.
    EXPECT_EQ(replay->GetParent(), list);
    EXPECT_EQ(replay->GetConductor().scriptFile, "sub02");
    EXPECT_EQ(ExtrasRig::System().GetValue("sub02"), 2);
    EXPECT_TRUE(MarkShown(list->GetEntry(1), "sp_memory_check"));
    EXPECT_FALSE(MarkShown(list->GetEntry(1), "sp_memory_new"));
}

// Odd data: types past the name cells, negative and huge types, a missing
// table; each logged, the list still shown and left.
TEST(SideStoryList, OddTypesAndMissingTables)
{
    // Expected type count and log text per case. Max type 7 gives 8 types. Type -4 gives -3,
    // clamped to 0. 2147483647 gives 2147483648 in the log, so max+1 is formed without wrapping a
    // 32-bit int, and it is clamped to 99. A missing table gives 0 types.
    const struct {
        const char* sql;
        int types;
        const char* logged;
    } cases[] = {
        {"CREATE TABLE special_subscenario_item (type INTEGER, title TEXT, flag_name TEXT, explanation TEXT);"
         "INSERT INTO special_subscenario_item VALUES (7, 'x', 'sub01', ''), (0, 'y', 'sub02', '');",
         8, nullptr},
        {"CREATE TABLE special_subscenario_item (type INTEGER, title TEXT, flag_name TEXT, explanation TEXT);"
         "INSERT INTO special_subscenario_item VALUES (-4, 'x', 'sub01', '');",
         0, "number of types -3 outside 0..99, 0 used"},
        {"CREATE TABLE special_subscenario_item (type INTEGER, title TEXT, flag_name TEXT, explanation TEXT);"
         "INSERT INTO special_subscenario_item VALUES (2147483647, 'x', 'sub01', '');",
         99, "number of types 2147483648 outside 0..99, 99 used"},
        {"CREATE TABLE other (a);", 0, "table special_subscenario_item not readable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        ExtrasRig rig;
        ASSERT_TRUE(rig.Ok());
        ASSERT_TRUE(rig.UseGameData(c.sql));
        auto* list = rig.OpenGallery<SpecialSubScenarioScene>("SpecialSubScenarioScene");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetTypeCount(), c.types);
        if (c.logged != nullptr) {
            EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.All();
        }
        // Selecting type 7 twice logs the missing group picture only once, and the type still
        // holds its one record.
        if (c.types == 8) {
            list->SelectType(7);
            list->SelectType(7);
            const std::vector<std::string> messages = rig.log.Messages();
            EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                    [](const std::string& m) {
                                        return m.find("no group name picture for type 7") != std::string::npos;
                                    }),
                      1);
            EXPECT_EQ(list->GetRecordCount(), 1u);
        }
        // Even with no types, or an unreadable table, Back still returns to the menu the rig
        // opened.
        list->Back(nullptr);
        rig.Settle();
        EXPECT_EQ(rig.Current(), rig.menu);
    }
}

// Back without a parent switches to a new menu with its music.
TEST(SideStoryList, BackWithoutAParentOpensTheMenuWithItsMusic)
{
    // Open is used without a parent, unlike OpenGallery. The menu music is released first, so
    // MenuMusicPlays can only hold if Back started it again.
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    auto* list = rig.Open<SpecialSubScenarioScene>("SpecialSubScenarioScene");
    ASSERT_NE(list, nullptr);
    rig.Settle();
    ExtrasRig::Sounds().ReleaseType(Audio::Bgm);
    list->Back(nullptr);
    rig.Settle();
    EXPECT_NE(rig.CurrentAs<Testing::ExtrasMenuStandIn>(), nullptr);
    EXPECT_TRUE(ExtrasRig::MenuMusicPlays());
}

// A replay left by its back action or ended by its script comes back to its
// gallery, which keeps the menu as its parent: nothing else is left alive,
// the menu's music sounds again and no voice is left.
TEST(ExtrasReplays, AReplayReturnsToItsGallery)
{
    // The book gallery and the side-story list, each left by the replay's back action or run to
    // <scenarioend>.
    const struct {
        bool book;
        bool toTheEnd;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.book ? "book" : "side story") + (c.toTheEnd ? ", to its end" : ", left"));
        ExtrasRig rig;
        ASSERT_TRUE(rig.Ok());
        // The script starts its own music and voice, so the test can check that both stop once the
        // gallery is back.
        const std::vector<std::string> script{"<bgm name=\"bgm_night\">", "<voice name=\"A0001\">", "＠少女",
                                              "「思い出」", "<pb>", "<scenarioend>"};
        rig.WriteScript("book02", script);
        rig.WriteScript("sub02", script);
        ExtrasRig::System().SetValue("book02", 1);
        ExtrasRig::System().SetValue("sub02", 1);
        // The cast gives both branches of the conditional the same pointer type.
        Scenes::Scene* gallery = c.book ? static_cast<Scenes::Scene*>(rig.OpenGallery<Scenes::SpecialBookScene>(
                                              "SpecialBookScene"))
                                        : rig.OpenGallery<SpecialSubScenarioScene>("SpecialSubScenarioScene");
        ASSERT_NE(gallery, nullptr);
        // Each point is meant to hit the entry whose flag was set to 1 above, book02 or sub02.
        const Utility::Point point = c.book ? Utility::Point{360 + 30, 20 + 30} : SlotPoint(2);
        rig.ClickAt(point.x, point.y);
        rig.FrameUntil([&] { return rig.Current() != gallery; }, 30);
        auto* replay = rig.CurrentAs<Scenes::ScenarioScene>();
        ASSERT_NE(replay, nullptr);
        // Waiting for the voice makes sure the script is playing before the replay is left.
        rig.FrameUntil([&] { return ExtrasRig::Sounds().Exists("A0001"); }, 60);
        EXPECT_TRUE(ExtrasRig::Sounds().Exists("bgm_night"));
        Testing::LeaveReplay(rig, replay, c.toTheEnd);
        ASSERT_EQ(rig.Current(), gallery);
        EXPECT_EQ(gallery->GetParent(), rig.menu);
        EXPECT_EQ(rig.menu->GetParent(), rig.title);
        const std::vector<Scenes::Scene*> alive{rig.title, rig.menu, gallery};
        // Exactly these three scenes remain, in this order, so the replay was destroyed rather
        // than kept behind the gallery.
        EXPECT_EQ(rig.Manager().GetScenes(), alive);
        EXPECT_TRUE(ExtrasRig::MenuMusicPlays());
        EXPECT_FALSE(ExtrasRig::Sounds().Exists("A0001"));
        EXPECT_FALSE(ExtrasRig::Sounds().Exists("bgm_night"));
        // Back again: the gallery returns to the menu, the menu stays.
        gallery->Back(nullptr);
        rig.Settle();
        EXPECT_EQ(rig.Current(), rig.menu);
    }
}

} // namespace

namespace {

// The flags the galleries write reach the save database file through the
// engine's shutdown.
TEST(ExtrasReplays, OpenedEntriesAreSavedAtShutdown)
{
    // The temporary directory is made outside the rig's scope, so the hard link made inside
    // survives the rig.
    Testing::TempDir keep;
    const std::filesystem::path copy = keep.Path() / "save.db";
    {
        ExtrasRig rig;
        ASSERT_TRUE(rig.Ok());
        rig.WriteScript("book02", {"<pb>", "<scenarioend>"});
        rig.WriteScript("sub02", {"<pb>", "<scenarioend>"});
        ExtrasRig::System().SetValue("book02", 1);
        ExtrasRig::System().SetValue("sub02", 1);
        auto* books = rig.OpenGallery<Scenes::SpecialBookScene>("SpecialBookScene");
        ASSERT_NE(books, nullptr);
        // Opens the second book entry directly and exits it; the check below expects book02 to be
        // 2.
        books->OnBookClicked(books->GetEntries()[1].get());
        ASSERT_NE(rig.CurrentAs<Scenes::BookScene>(), nullptr);
        rig.CurrentAs<Scenes::BookScene>()->ExitScenario();
        rig.Settle();
        ASSERT_EQ(rig.Current(), books);
        books->Back(nullptr);
        rig.Settle();
        // Opened with the menu as parent, as it would be from the extras menu.
        auto* list = rig.Open<SpecialSubScenarioScene>("SpecialSubScenarioScene", rig.menu);
        ASSERT_NE(list, nullptr);
        rig.Settle();
        // Calls the cursor handler with the named control; dynamic_cast gives null if the child is
        // missing or not a Control.
        list->OnCursorClicked(dynamic_cast<Controls::Control*>(list->GetLayout().FindChild("Memory_cursor_02")));
        ASSERT_NE(rig.CurrentAs<Scenes::MemoryScene>(), nullptr);
        // The file outlives the rig's home through a second name.
        std::filesystem::create_hard_link(IO::DataBaseManager::GetInstance()->GetSaveDataBasePath(), copy);
    }
    // Read-only: the file is only inspected, after the engine has written it.
    SQLite::Connection file;
    ASSERT_TRUE(file.Open(copy.string(), SQLite::Connection::OpenMode::ReadOnly));
    for (const char* flag : {"book02", "sub02"}) {
        // A fresh statement per flag, with the name bound as parameter 1.
        auto row = file.Prepare("SELECT value FROM systemvariable WHERE name = ?");
        ASSERT_NE(row, nullptr);
        row->BindText(1, flag);
        ASSERT_TRUE(row->Step().IsRow()) << flag;
        // 2 is the read value that the replay and the book exit wrote.
        EXPECT_EQ(row->GetColumnInt(0), 2) << flag;
    }
}

} // namespace
