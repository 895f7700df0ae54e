/*
 * Tests the save/load screen, the quick-load list, the episode card and the test scene by driving
 * them through a ScreenRig that runs an eight-page scenario. Each screen is either called from the
 * scenario's toolbar or opened directly; the tests then click slots and answer dialogs. Results
 * are checked against the glyph sources of the demo atlas and against the playdata rows of the
 * save database. The fixture owns one rig per test, and its helpers reach the same DataBaseManager
 * and SaveManager singletons the screens read, so a save made through SaveInto is what an opened
 * screen shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "data/DataBaseManager.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "data/VariableManager.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "graphics/Vertex.h"
#include "objects/BoardObject.h"
#include "objects/Dialog.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "controls/Button.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "screens/EpisodeScene.h"
#include "screens/QuickLoadScene.h"
#include "screens/SaveLoadScene.h"
#include "screens/TestScene.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/rigs/ScreenRig.h"
#include "util/Random.h"

namespace {

using Scenes::QuickLoadScene;
using Scenes::SaveLoadScene;
using Testing::ScreenRig;

// A bare scene registered under "CallerScene", so a test can open the save screen over something
// other than the scenario.
class CallerScene : public Scenes::Scene {};
Scenes::Scene* NewCaller() { return new CallerScene(); }

// Tests and screens share this connection, so rows written or broken here are the ones the screens
// read.
SQLite::Connection& SaveDb() { return IO::DataBaseManager::GetInstance()->GetSaveDataBase(); }
IO::SaveManager& Saves() { return *IO::SaveManager::GetInstance(); }

using Source = Utility::Point;
// The source origin of a named child of a layout, compared below against Digit, kBlank and Emblem.
Source SourceOf(Objects::LayoutObject& layout, const std::string& child) { return ScreenRig::SourceOf(layout, child); }

// The demo's glyph atlas: digit d at (20 d, 0), the blank cell at 200, the
// emblems of routes 1 to 3 and of no route from 220 on.
Source Digit(int d) { return {20 * d, 0}; }
// Date fields of slots without a readable date expect this source.
constexpr Source kBlank{200, 0};
// In the slot cases, the save set to route 2 expects Emblem(1), while empty slots and the save on
// route 99 expect Emblem(3).
Source Emblem(int row) { return {220 + 20 * row, 0}; }

// Every test builds its rig through Start, so each one begins with a fresh scenario and screen
// stack.
class SaveScreensTest : public ::testing::Test {
protected:
    // The message speed source is set before any rig exists and cleared only in TearDown.
    void SetUp() override { Objects::Text::SetMessageSpeedSource(&Testing::ScenarioRig::FastLetters); }
    void TearDown() override
    {
        // The rig goes first, while the speed source it was built with is still installed.
        rig.reset();
        Objects::Text::SetMessageSpeedSource(nullptr);
    }
    // The scenario waiting on the first of eight pages.
    void Start(const ScreenRig::SceneCreators& scenes = {{"CallerScene", &NewCaller}})
    {
        // The default list registers only CallerScene; the test-scene test passes its own list
        // instead.
        rig = std::make_unique<ScreenRig>(scenes);
        ASSERT_TRUE(rig->Ok());
        // Eight pages named "page" are written, the scenario is started on them, and one frame
        // brings it to wait on the first.
        rig->WritePages("page", 8);
        rig->Start("page");
        rig->Frame();
    }
    // The save screen in a mode, called over the scenario through its toolbar.
    SaveLoadScene* OpenFromScenario(int mode)
    {
        // Mode 0 presses the save button and any other mode the load button; the pending button
        // takes effect on the next Frame.
        rig->Scene().pendingButton = mode == 0 ? "tbD_SAVE" : "tbD_LOAD";
        rig->Frame();
        // Null when the toolbar did not bring up a SaveLoadScene; then nothing is settled and the
        // caller's assertion reports it.
        auto* screen = rig->CurrentAs<SaveLoadScene>();
        if (screen != nullptr)
            rig->Settle();
        return screen;
    }
    // A save of the scenario's state into an id, as the toolbar's scenario has it.
    void SaveInto(int id)
    {
        // The rig's scenario is set as participant before each save, so SaveToSlot stores that
        // scene's state; a failure names the id.
        Saves().SetParticipant(&rig->Scene());
        ASSERT_TRUE(Saves().SaveToSlot(id)) << id;
    }
    void ClickSlot(SaveLoadScene& screen, int index)
    {
        // The click lands 300 and 50 pixels into the slot's box, and two frames let it be handled.
        Scenes::PlayDataParts& slot = screen.Slot(index);
        rig->Click(static_cast<int>(slot.x) + 300, static_cast<int>(slot.y) + 50);
        rig->Frame(2);
    }
    long long Rows(int id)
    {
        // 0 when the id was never saved, 1 once it was.
        return Testing::QueryInt(SaveDb(), "SELECT count(*) FROM playdata WHERE id = " + std::to_string(id));
    }
    std::string SaveDate(int id)
    {
        // An id without a row gives an empty string.
        auto statement = SaveDb().Prepare("SELECT savedate FROM playdata WHERE id = ?");
        statement->BindInt(1, id);
        return statement->Step() ? statement->GetColumnText(0) : std::string();
    }

    std::unique_ptr<ScreenRig> rig;
};

TEST_F(SaveScreensTest, TheFirstPageFollowsTheLastSave)
{
    Start();
    SaveInto(37);
    // With ten slots per page, id 37 lies on page index 3 (slots 30 to 39). The ids 0, 150 and -7
    // all open page 0, and lastsaveid is left unchanged. The last case removes 37's thumbnail, and
    // the page still follows the save.
    struct Case {
        int lastsaveid;
        bool thumbnailGone;
        int page;
        int lastAfter;
    } cases[] = {{37, false, 3, 37}, {0, false, 0, 0}, {150, false, 0, 150}, {-7, false, 0, -7}, {37, true, 3, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastsaveid);
        if (c.thumbnailGone)
            std::filesystem::remove(Saves().GetThumbnailPath(37));
        // The preference is set before each opening, because the screen reads it when it opens.
        Testing::Preference().lastsaveid = c.lastsaveid;
        SaveLoadScene* screen = OpenFromScenario(1);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetPage(), c.page);
        EXPECT_EQ(Testing::Preference().lastsaveid, c.lastAfter);
        // The page's button is the one checked.
        for (int n = 1; n <= 10; ++n) {
            // Buttons save_load_01 to save_load_10; for page 3 only save_load_04 is checked.
            char name[32];
            std::snprintf(name, sizeof name, "save_load_%02d", n);
            auto* button = dynamic_cast<Controls::Button*>(screen->GetLayout().FindChild(name));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->checked, n == c.page + 1 ? 1 : 0) << name;
        }
        // Going back and settling returns to the scenario, so the next case opens a fresh screen.
        screen->Back(nullptr);
        rig->Settle();
    }
}

TEST_F(SaveScreensTest, ASlotShowsItsState)
{
    Start();
    // With lastsaveid 1 the screen opens on page 0, where slot index equals id.
    for (int id = 1; id <= 4; ++id)
        SaveInto(id);
    // 1 whole, 2 without its thumbnail, 3 with a date that does not read,
    // 4 on a route past the emblems; 0 never saved.
    std::filesystem::remove(Saves().GetThumbnailPath(2));
    // Slot 3 gets a savedate the screen does not show, while its row still counts as filled.
    ASSERT_TRUE(SaveDb().Execute("UPDATE playdata SET savedate = '202513450000' WHERE id = 3"));
    ASSERT_TRUE(SaveDb().Execute("UPDATE playdata SET route = 99 WHERE id = 4"));
    ASSERT_TRUE(SaveDb().Execute("UPDATE playdata SET route = 2 WHERE id = 1"));
    Testing::Preference().lastsaveid = 1;
    SaveLoadScene* screen = OpenFromScenario(1);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetPage(), 0);
    const std::string date = SaveDate(1);
    // date[0] feeds the first year digit and date[11] the last minute digit; slot 1's date stands
    // for every dated slot here.
    ASSERT_EQ(date.size(), 12u);

    struct Case {
        int slot;
        bool filled;
        bool dated;
        Source emblem;
        bool mark;
    } cases[] = {{0, false, false, Emblem(3), false},
                 {1, true, true, Emblem(1), true},
                 {2, true, true, Emblem(3), false},
                 {3, true, false, Emblem(3), false},
                 {4, true, true, Emblem(3), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Scenes::PlayDataParts& slot = screen->Slot(c.slot);
        Objects::LayoutObject& layout = slot.GetSlotLayout();
        EXPECT_EQ(slot.IsFilled(), c.filled);
        // The number is the id + 1.
        EXPECT_EQ(SourceOf(layout, "save_box01_no100"), Digit(0));
        EXPECT_EQ(SourceOf(layout, "save_box01_no10"), Digit(0));
        EXPECT_EQ(SourceOf(layout, "save_box01_no1"), Digit(c.slot + 1));
        EXPECT_EQ(SourceOf(layout, "save_box01_y1000"), c.dated ? Digit(date[0] - '0') : kBlank);
        EXPECT_EQ(SourceOf(layout, "save_box01_min1"), c.dated ? Digit(date[11] - '0') : kBlank);
        EXPECT_EQ(SourceOf(layout, "save_box01_root"), c.emblem);
        EXPECT_EQ(layout.FindChild("save_box01_new")->visible, c.mark ? 1 : 0);
        auto* thumbnail = dynamic_cast<Objects::BoardObject*>(layout.FindChild("save_box01_thumb02"));
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->visible, c.filled ? 1 : 0);
        // Slot 2 has lost its thumbnail file yet still has a board, so a board is present exactly
        // when the slot is filled.
        EXPECT_EQ(thumbnail->GetBoard() != nullptr && thumbnail->visible, c.filled);
    }
    // Page 10 ends with slot 100.
    screen->ShowPage(9);
    // Slot 9 of page index 9 is id 99, shown as 100: hundreds digit 1, units digit 0.
    EXPECT_EQ(SourceOf(screen->Slot(9).GetSlotLayout(), "save_box01_no100"), Digit(1));
    EXPECT_EQ(SourceOf(screen->Slot(9).GetSlotLayout(), "save_box01_no1"), Digit(0));
    // A page outside the ten changes nothing; the arrows stop at both ends.
    screen->ShowPage(10);
    // ShowPage(10) lies past the last page index 9 and leaves the page as it was.
    EXPECT_EQ(screen->GetPage(), 9);
    screen->OnNextPage(nullptr);
    EXPECT_EQ(screen->GetPage(), 9);
    // From page 0 the previous-page arrow has no page to go to.
    screen->ShowPage(0);
    screen->OnPreviousPage(nullptr);
    EXPECT_EQ(screen->GetPage(), 0);
}

TEST_F(SaveScreensTest, SavingAsksOnlyOverAFilledSlot)
{
    Start();
    SaveLoadScene* screen = OpenFromScenario(0);
    ASSERT_NE(screen, nullptr);
    // An empty slot saves at once.
    ClickSlot(*screen, 4);
    // Saving into the empty slot 4 writes its row at once and stores lastsaveid in both the
    // preference and systemdata row 0.
    EXPECT_EQ(rig->Manager().GetDialog(), nullptr);
    EXPECT_EQ(Rows(4), 1);
    EXPECT_EQ(Testing::Preference().lastsaveid, 4);
    EXPECT_EQ(Testing::QueryInt(SaveDb(), "SELECT lastsaveid FROM systemdata WHERE id = 0"), 4);
    // One more frame lets the slot redraw as filled and marked new.
    rig->Frame();
    EXPECT_TRUE(screen->Slot(4).IsFilled());
    EXPECT_EQ(screen->Slot(4).GetSlotLayout().FindChild("save_box01_new")->visible, 1);

    // A filled one asks; no changes nothing, yes overwrites.
    ASSERT_TRUE(SaveDb().Execute("UPDATE playdata SET savedate = '200001010000' WHERE id = 4"));
    // The old savedate makes an overwrite show as a changed date. The dialog is named by the id
    // padded to three digits, and answer 1 keeps the save while answer 2 overwrites it.
    ClickSlot(*screen, 4);
    ASSERT_TRUE(rig->AnswerDialog("004", 1));
    EXPECT_EQ(SaveDate(4), "200001010000");
    ClickSlot(*screen, 4);
    ASSERT_TRUE(rig->AnswerDialog("004", 2));
    EXPECT_NE(SaveDate(4), "200001010000");
    // After saving, the screen stays open over the scenario.
    EXPECT_EQ(rig->Current(), screen);
}

TEST_F(SaveScreensTest, ASaveWhoseThumbnailIsGoneIsStillASave)
{
    Start();
    Variable::VariableManager& variables = *Variable::VariableManager::GetInstance();
    // The variable is saved as 5 and then set to 9, so only a real load can bring back 5.
    variables.SetValue("葵好感度", 5);
    SaveInto(5);
    const std::string date = SaveDate(5);
    // As a crash between the rows' commit and the picture's rename leaves it.
    ASSERT_TRUE(std::filesystem::remove(Saves().GetThumbnailPath(5)));
    variables.SetValue("葵好感度", 9);

    SaveLoadScene* screen = OpenFromScenario(0);
    ASSERT_NE(screen, nullptr);
    Scenes::PlayDataParts& slot = screen->Slot(5);
    Objects::LayoutObject& layout = slot.GetSlotLayout();
    EXPECT_TRUE(slot.IsFilled());
    EXPECT_EQ(SourceOf(layout, "save_box01_y1000"), Digit(date[0] - '0'));
    // Id 5 is numbered 006, so its units digit is 6.
    EXPECT_EQ(SourceOf(layout, "save_box01_no1"), Digit(6));
    // The layout's own empty picture stands where the thumbnail would.
    auto* thumbnail = dynamic_cast<Objects::BoardObject*>(layout.FindChild("save_box01_thumb02"));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->visible, 1);
    EXPECT_NE(thumbnail->GetBoard(), nullptr);
    EXPECT_NE(thumbnail->pictureFile.find("blank.png"), std::string::npos) << thumbnail->pictureFile;

    // Overwriting asks; no keeps the save as it was.
    ClickSlot(*screen, 5);
    // Answering no leaves a single row with the date it had.
    ASSERT_TRUE(rig->AnswerDialog("005", 1));
    EXPECT_EQ(Rows(5), 1);
    EXPECT_EQ(SaveDate(5), date);
    screen->Back(nullptr);
    rig->Settle();

    // And it loads.
    screen = OpenFromScenario(1);
    // The same slot in load mode: answer 2 returns to the scenario with the saved variable.
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->Slot(5).IsFilled());
    ClickSlot(*screen, 5);
    ASSERT_TRUE(rig->AnswerDialog("005", 2));
    rig->Settle();
    EXPECT_EQ(rig->Current(), &rig->Scene());
    EXPECT_EQ(variables.GetValue("葵好感度"), 5);
}

TEST_F(SaveScreensTest, ASecondSaveShowsItsOwnThumbnail)
{
    Start();
    SaveLoadScene* screen = OpenFromScenario(0);
    ASSERT_NE(screen, nullptr);
    // Returns the texture of slot 0's thumbnail board, or null when the child or its board is
    // missing.
    const auto centre = [&] {
        auto* thumbnail = dynamic_cast<Objects::BoardObject*>(
            screen->Slot(0).GetSlotLayout().FindChild("save_box01_thumb02"));
        return thumbnail != nullptr && thumbnail->GetBoard() != nullptr ? thumbnail->GetBoard()->texture : nullptr;
    };
    ClickSlot(*screen, 0);
    // The extra frame lets the slot take in the picture just saved.
    rig->Frame();
    const auto first = centre();
    ASSERT_NE(first, nullptr);
    const uintmax_t firstSize = std::filesystem::file_size(Saves().GetThumbnailPath(0));
    // Another capture: the screen as it is drawn now.
    rig->DrawFrame();
    // A new frame is drawn and captured so the second thumbnail file differs in size from the
    // first.
    ASSERT_TRUE(Saves().CaptureThumbnail());
    ClickSlot(*screen, 0);
    ASSERT_TRUE(rig->AnswerDialog("000", 2));
    rig->Frame();
    const auto second = centre();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(std::filesystem::file_size(Saves().GetThumbnailPath(0)), firstSize);
    // The slot holds a texture read anew, not the one of the first save
    // (held here, so that its memory cannot come back as the new one).
    EXPECT_NE(second.get(), first.get());
}

TEST_F(SaveScreensTest, AFailedSaveChangesNothingAndSaysSo)
{
    Start();
    // Slot 6 is saved first, so the refused overwrite has a date and thumbnail bytes to keep.
    SaveInto(6);
    const std::string before = SaveDate(6);
    const std::string thumbnail = Testing::ReadFile(Saves().GetThumbnailPath(6));
    // The trigger aborts every insert into playdata, so the save screen's overwrite fails inside
    // the database.
    ASSERT_TRUE(SaveDb().Execute("CREATE TRIGGER refuse BEFORE INSERT ON playdata BEGIN SELECT RAISE(ABORT, 'full'); END"));
    SaveLoadScene* screen = OpenFromScenario(0);
    ASSERT_NE(screen, nullptr);
    ClickSlot(*screen, 6);
    ASSERT_TRUE(rig->AnswerDialog("006", 2));
    ASSERT_NE(rig->Manager().GetDialog(), nullptr);
    EXPECT_EQ(rig->Manager().GetDialog()->GetDialogName(), SaveLoadScene::SaveErrorDialog);
    EXPECT_EQ(SaveDate(6), before);
    EXPECT_EQ(Testing::ReadFile(Saves().GetThumbnailPath(6)), thumbnail);
    // After a frame the slot still shows the earlier save.
    rig->Frame();
    EXPECT_TRUE(screen->Slot(6).IsFilled());
}

TEST_F(SaveScreensTest, LoadingAnEmptySlotDoesNothing)
{
    Start();
    SaveLoadScene* screen = OpenFromScenario(1);
    ASSERT_NE(screen, nullptr);
    // Slot 3 of page 0 was never saved: no dialog opens and the screen stays.
    ClickSlot(*screen, 3);
    EXPECT_EQ(rig->Manager().GetDialog(), nullptr);
    EXPECT_EQ(rig->Current(), screen);
}

TEST_F(SaveScreensTest, ALoadFromTheScenarioResumesTheSameScene)
{
    Start();
    Variable::VariableManager& variables = *Variable::VariableManager::GetInstance();
    variables.SetValue("葵好感度", 5);
    SaveInto(8);
    // The page line is taken at the save and checked after the load.
    const int line = rig->Box()->pageScriptLine;
    variables.SetValue("葵好感度", 9);
    // A click and four frames move the scenario on, so the load has a change to undo.
    rig->Click();
    rig->Frame(4);
    SaveLoadScene* screen = OpenFromScenario(1);
    ASSERT_NE(screen, nullptr);
    ClickSlot(*screen, 8);
    ASSERT_TRUE(rig->AnswerDialog("008", 2));
    rig->Settle();
    EXPECT_EQ(rig->Current(), &rig->Scene());
    // The very scene that was saved is resumed, not replaced and not queued for deletion.
    EXPECT_FALSE(rig->Manager().IsPendingDeletion(&rig->Scene()));
    EXPECT_EQ(rig->Box()->pageScriptLine, line);
    // The saved state is the one the game holds again.
    EXPECT_EQ(variables.GetValue("葵好感度"), 5);
}

TEST_F(SaveScreensTest, ALoadWithoutAScenarioStartsOneAndLeavesNothingBehind)
{
    // Each pass builds its own rig and resets it at the end.
    for (const bool rowThere : {true, false}) {
        SCOPED_TRACE(rowThere);
        Start();
        SaveInto(12);
        auto* caller = rig->Open<CallerScene>("CallerScene");
        ASSERT_NE(caller, nullptr);
        rig->Frame();
        // The screen is opened over the caller and then set to load mode; slot 2 of the page it
        // opens on is id 12, as the dialog name shows.
        SaveLoadScene* screen = rig->Open<SaveLoadScene>("SaveLoadScene", caller);
        ASSERT_NE(screen, nullptr);
        screen->SetMode(1);
        rig->Settle();
        const size_t before = rig->Manager().GetScenes().size();
        ClickSlot(*screen, 2);
        if (!rowThere) {
            // The row is removed after the click and before the answer, so the dialog still asks
            // and the load then fails.
            ASSERT_TRUE(SaveDb().Execute("DELETE FROM playdata WHERE id = 12"));
        }
        ASSERT_TRUE(rig->AnswerDialog("012", 2));
        rig->Settle();
        const auto& scenes = rig->Manager().GetScenes();
        if (rowThere) {
            auto* loaded = rig->CurrentAs<Scenes::ScenarioScene>();
            ASSERT_NE(loaded, nullptr);
            EXPECT_NE(loaded, &rig->Scene());
            EXPECT_EQ(std::count(scenes.begin(), scenes.end(), caller), 0);
            EXPECT_EQ(std::count(scenes.begin(), scenes.end(), screen), 0);
            // The caller and the screen leave while the loaded scenario joins, which is one scene
            // fewer.
            EXPECT_EQ(scenes.size(), before - 1);
        } else {
            EXPECT_EQ(rig->Current(), screen);
            ASSERT_NE(rig->Manager().GetDialog(), nullptr);
            // The failed load shows the quick-load screen's error dialog; answering it leaves the
            // screen and the scene count as they were.
            ASSERT_TRUE(rig->AnswerDialog(QuickLoadScene::LoadErrorDialog, 2));
            rig->Frame();
            EXPECT_EQ(rig->Current(), screen);
            EXPECT_EQ(scenes.size(), before);
        }
        rig.reset();
    }
}

TEST_F(SaveScreensTest, AMissingPlaydataTableLeavesAUsableScreen)
{
    Start();
    ASSERT_TRUE(SaveDb().Execute("ALTER TABLE playdata RENAME TO playdata_gone"));
    SaveLoadScene* screen = OpenFromScenario(0);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->Slot(0).IsFilled());
    screen->OnNextPage(nullptr);
    EXPECT_EQ(screen->GetPage(), 1);
    ClickSlot(*screen, 0);
    EXPECT_EQ(rig->Manager().GetDialog()->GetDialogName(), SaveLoadScene::SaveErrorDialog);
    EXPECT_TRUE(rig->log.Contains("playdata not read"));
}

// ---- Quick load

TEST_F(SaveScreensTest, TheQuickLoadListFollowsTheRing)
{
    // The ring covers the 101 ids 100 to 200; a row's index is its id minus 100.
    Start();
    // Every id of the ring holds a quick save.
    for (int id = 100; id <= 200; ++id)
        SaveInto(id);
    // The mark goes to the id before lastquicksaveid, wrapping from 100 to 200, and the eight rows
    // end on it. For example, 118 marks 117, so the rows run 110 to 117, and 100 marks 200 with
    // rows 193 to 200. With 0 nothing is marked and the list starts at 100.
    struct Case {
        int lastquicksaveid;
        int firstId;
        int markedId; // 0: none
        bool empty;
    } cases[] = {{0, 100, 0, false}, {118, 110, 117, false}, {100, 193, 200, false}, {200, 192, 199, false}};
    const int rows = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastquicksaveid);
        Testing::Preference().lastquicksaveid = c.lastquicksaveid;
        rig->Scene().pendingButton = "tbU_QLOAD";
        rig->Frame();
        auto* list = rig->CurrentAs<QuickLoadScene>();
        ASSERT_NE(list, nullptr);
        rig->Settle();
        ASSERT_EQ(list->GetRowCount(), rows);
        for (int r = 0; r < rows; ++r) {
            Scenes::QuickLoadPlayData& row = list->Row(r);
            const int id = 100 + row.index;
            EXPECT_EQ(id, c.firstId + r);
            EXPECT_EQ(row.IsNew(), id == c.markedId) << id;
            // Id 117 has index 17, which shows units digit 7 and tens digit 1.
            EXPECT_EQ(SourceOf(row.GetRowLayout(), "qload_box_no1"), Digit(row.index % 10)) << id;
            EXPECT_EQ(SourceOf(row.GetRowLayout(), "qload_box_no10"), Digit(row.index / 10 % 10)) << id;
        }
        list->Back(nullptr);
        rig->Settle();
    }
}

TEST_F(SaveScreensTest, TheQuickLoadListScrollsWithinTheRing)
{
    // Nothing is saved in this test, so every row of the ring is empty.
    Start();
    rig->Scene().pendingButton = "tbU_QLOAD";
    rig->Frame();
    auto* list = rig->CurrentAs<QuickLoadScene>();
    ASSERT_NE(list, nullptr);
    rig->Settle();
    EXPECT_EQ(list->GetOffset(), 0);
    // An empty row asks nothing.
    list->OnRowClicked(&list->Row(0));
    EXPECT_EQ(rig->Manager().GetDialog(), nullptr);
    // The offset stays in the range 0 to 93. A wheel of -120 moves one line down, a page moves
    // eight lines, and the lower end is 101 - 8 = 93.
    list->OnLineUp(nullptr);
    EXPECT_EQ(list->GetOffset(), 0);
    list->OnWheel(-120);
    EXPECT_EQ(list->GetOffset(), 1);
    list->OnPageDown(nullptr);
    EXPECT_EQ(list->GetOffset(), 9);
    // Twenty pages down go past the end and stop at 93, where the last row shows id 200.
    for (int i = 0; i < 20; ++i)
        list->OnPageDown(nullptr);
    EXPECT_EQ(list->GetOffset(), 101 - 8);
    EXPECT_EQ(100 + list->Row(7).index, 200);
    list->OnLineDown(nullptr);
    // One line up from 93 gives 92, and a page up from there gives 84.
    EXPECT_EQ(list->GetOffset(), 93);
    list->OnWheel(120);
    EXPECT_EQ(list->GetOffset(), 92);
    list->OnPageUp(nullptr);
    EXPECT_EQ(list->GetOffset(), 84);
}

TEST_F(SaveScreensTest, AQuickLoadAsksAndResumesTheScenario)
{
    Start();
    // With lastquicksaveid 0, the toolbar's quick save writes id 100, the first of the ring.
    Testing::Preference().lastquicksaveid = 0;
    rig->Scene().pendingButton = "tbU_QSAVE";
    rig->Frame();
    ASSERT_EQ(Rows(100), 1);
    const int line = rig->Box()->pageScriptLine;
    rig->Click();
    rig->Frame(4);
    rig->Scene().pendingButton = "tbU_QLOAD";
    rig->Frame();
    auto* list = rig->CurrentAs<QuickLoadScene>();
    ASSERT_NE(list, nullptr);
    rig->Settle();
    ASSERT_TRUE(list->Row(0).IsNew());
    list->OnRowClicked(&list->Row(0));
    // Answer 1 keeps the list open and answer 2 loads; the scenario then shows the page line taken
    // at the save.
    ASSERT_TRUE(rig->AnswerDialog("100", 1));
    EXPECT_EQ(rig->Current(), list);
    list->OnRowClicked(&list->Row(0));
    ASSERT_TRUE(rig->AnswerDialog("100", 2));
    rig->Settle();
    EXPECT_EQ(rig->Current(), &rig->Scene());
    EXPECT_EQ(rig->Box()->pageScriptLine, line);
}

// ---- Episode card and test scene

TEST_F(SaveScreensTest, TheEpisodeCardPlaysAnEyeCatchAndReturns)
{
    // Each card picks its sound from this seed. Reseeding below and drawing RandomBelow(3) once
    // per card must give the same names in the same order.
    Start();
    Utility::SeedRandom(7);
    std::vector<std::string> played;
    // Left alone, it returns once its sound has ended; a click ends it early.
    for (const bool click : {false, true}) {
        // Left alone, the card is still current after ten frames and must give way within 120
        // frames.
        SCOPED_TRACE(click);
        auto* card = rig->Open<Scenes::EpisodeScene>("EpisodeScene", &rig->Scene());
        ASSERT_NE(card, nullptr);
        played.push_back(card->GetSoundName());
        rig->Frame();
        ASSERT_TRUE(Audio::SoundManager::GetInstance()->Exists(card->GetSoundName()));
        if (click) {
            rig->Settle();
            ASSERT_EQ(rig->Current(), card);
            rig->Click();
            rig->Frame(2);
        } else {
            rig->Frame(10);
            EXPECT_EQ(rig->Current(), card);
            // The eye-catches last 0.7 s.
            ASSERT_TRUE(rig->FrameUntil([&] { return rig->Current() != card; }, 120));
        }
        rig->Settle();
        EXPECT_EQ(rig->Current(), &rig->Scene());
    }
    Utility::SeedRandom(7);
    const char* names[] = {"eye_catchA", "eye_catchB", "eye_catchC"};
    for (const std::string& name : played)
        EXPECT_EQ(name, names[Utility::RandomBelow(3)]);
}

TEST_F(SaveScreensTest, AnEpisodeCardWithoutItsSoundReturnsAtOnce)
{
    Start();
    // The rig's sound folder is a link to the demo's: an empty folder of its
    // own takes its place, the demo's files untouched.
    const std::filesystem::path sound = rig->ScenarioFolder().parent_path() / "Sound";
    // Only the link is removed, and an empty folder with an SE subfolder takes its place.
    ASSERT_TRUE(std::filesystem::is_symlink(sound));
    std::filesystem::remove(sound);
    std::filesystem::create_directories(sound / "SE");
    auto* card = rig->Open<Scenes::EpisodeScene>("EpisodeScene", &rig->Scene());
    ASSERT_NE(card, nullptr);
    // One frame is enough for the card without its sound to leave.
    rig->Frame();
    EXPECT_NE(rig->Current(), card);
    EXPECT_TRUE(rig->log.Contains("eye-catch not loaded"));
}

TEST_F(SaveScreensTest, TheTestSceneStartsTheScenarioOrTheTitle)
{
    for (const bool withScenario : {true, false}) {
        SCOPED_TRACE(withScenario);
        ScreenRig::SceneCreators scenes;
        // Without a scenario, "VessaneScenarioScene" is registered with a creator that returns
        // null. With a scenario, the list is empty and CallerScene is not registered.
        if (!withScenario)
            scenes.push_back({"VessaneScenarioScene", []() -> Scenes::Scene* { return nullptr; }});
        Start(scenes);
        auto* test = rig->Open<Scenes::TestScene>("TestScene");
        ASSERT_NE(test, nullptr);
        // Two frames let the test scene hand over, either to the scenario on the system's start
        // script or to the title.
        rig->Frame(2);
        if (withScenario) {
            auto* scenario = rig->CurrentAs<Scenes::ScenarioScene>();
            ASSERT_NE(scenario, nullptr);
            EXPECT_EQ(scenario->GetConductor().scriptFile,
                      Setting::SettingManager::GetInstance()->System.StartScriptFile);
        } else {
            EXPECT_EQ(rig->CurrentName(), "title");
            EXPECT_TRUE(rig->log.Contains("TestScene: no scenario scene"));
        }
        // Resetting here lets the next pass build a rig from its own scene list.
        rig.reset();
    }
}

} // namespace
