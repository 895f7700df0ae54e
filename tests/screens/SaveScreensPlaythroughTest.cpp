#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/SaveManager.h"
#include "data/SystemDataWriter.h"
#include "objects/TextBox.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "screens/HistoryScene.h"
#include "screens/QuickLoadScene.h"
#include "screens/SaveLoadScene.h"
#include "screens/StatusScene.h"
#include "screens/TitleScene.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/rigs/DemoRun.h"

// Its own namespace: the unity build puts this file beside the other
// screens' tests and their helpers of the same names.
namespace {
namespace save_playthrough {

using Testing::DemoRun;
using Mode = DemoRun::Mode;

IO::SaveManager& Saves() { return *IO::SaveManager::GetInstance(); }
SQLite::Connection& SaveDb() { return IO::DataBaseManager::GetInstance()->GetSaveDataBase(); }

// Slot 12 as the player counts it: the second page's second row, id 11.
constexpr int kSlotId = 11;
constexpr int kSlotRow = 1;

// Where a saved row stands in its script.
struct Place {
    std::string script;
    int line = -1;
};

Place SavedPlace(int id)
{
    auto row = SaveDb().Prepare("SELECT scriptfile, scriptline FROM playdata WHERE id = ?");
    if (row == nullptr)
        return {};
    row->BindInt(1, id);
    if (!row->Step())
        return {};
    return {row->GetColumnText(0), row->GetColumnInt(1)};
}

// The page the scenario shows, by its script and the line its page began on.
Place Showing(DemoRun& run)
{
    Scenes::ScenarioScene* scenario = run.Scenario();
    if (scenario == nullptr || scenario->GetCurrentTextBox() == nullptr)
        return {};
    return {scenario->GetConductor().scriptFile, scenario->GetCurrentTextBox()->pageScriptLine};
}

// A backlog page's "voice|speaker|script|line|text" field by its index.
std::string Field(const std::string& page, int index)
{
    size_t begin = 0;
    for (int i = 0; i < index && begin != std::string::npos; ++i)
        begin = page.find('|', begin) + 1;
    if (begin == 0 && index > 0)
        return std::string();
    return page.substr(begin, page.find('|', begin) - begin);
}

bool WaitsOnPage(DemoRun& run) { return run.Scenario() != nullptr && run.Scenario()->GetConductor().stateId == 5; }

// A click on a button of the message window's toolbar, as the player makes
// it, and the frames of its zoom and of the screen's cross-fade.
void ClickToolbar(DemoRun& run, const char* button)
{
    Controls::Button* found = run.Scenario()->GetCurrentTextBox()->FindButton(button);
    ASSERT_NE(found, nullptr) << button;
    run.Click(static_cast<int>(found->x) + found->GetWidth() / 2, static_cast<int>(found->y) + found->GetHeight() / 2);
    run.Frame(Controls::Button::ZoomUpdates + 3);
    run.Settle();
}

// A click on a child of the current screen's layout, its zoom and the fade.
void ClickScreen(DemoRun& run, const char* child)
{
    ASSERT_TRUE(run.ClickChild(child)) << child;
    run.Frame(Controls::Button::ZoomUpdates + 2);
    run.Settle();
}

void ClickSlot(DemoRun& run, Scenes::SaveLoadScene& screen, int row)
{
    Scenes::PlayDataParts& slot = screen.Slot(row);
    run.Click(static_cast<int>(slot.x) + 300, static_cast<int>(slot.y) + 50);
    run.Frame(2);
}

// The right button, every screen's way back, and the fade back.
void RightClickBack(DemoRun& run)
{
    run.Click(512, 300, SDL_BUTTON_RIGHT);
    run.Frame(2);
    run.Settle();
}

// The player's evening with the demo: a new game through its first choice,
// a save into slot 12 and quick saves from the toolbar, the backlog's return
// to an earlier page, the status screen; then, in a new run on the same save
// folder, the title's "Load" resumes slot 12 on its page and plays on, with
// no scene alive but the scenario.
TEST(SaveScreensPlaythrough, SavesFromTheToolbarAndLoadsFromTheTitleAfterARestart)
{
    Testing::TempDir home;
    Place saved;
    std::string pageAfterSave;
    {
        DemoRun run(std::filesystem::path(), home.Path());
        ASSERT_TRUE(run.Ok());
        ASSERT_TRUE(run.NewGame());
        ASSERT_TRUE(run.PlayUntil(Mode::Normal, [&] { return run.Choices() == 1 && WaitsOnPage(run); }));
        ASSERT_FALSE(run.OnTitle());
        Scenes::ScenarioScene* scenario = run.Scenario();

        // Slot 12 on the save screen's second page: empty, so saved at once.
        ClickToolbar(run, "tbD_SAVE");
        auto* save = run.CurrentAs<Scenes::SaveLoadScene>();
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->GetMode(), 0);
        ClickScreen(run, "save_load_02");
        ASSERT_EQ(save->GetPage(), 1);
        ClickSlot(run, *save, kSlotRow);
        run.Frame();
        const Place onDisk = SavedPlace(kSlotId);
        EXPECT_EQ(onDisk.script, Testing::Play().scriptFile);
        EXPECT_FALSE(onDisk.script.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(Saves().GetThumbnailPath(kSlotId)));
        // The page shows the slot filled, the screen stays.
        EXPECT_TRUE(save->Slot(kSlotRow).IsFilled());
        EXPECT_EQ(run.Current(), save);
        RightClickBack(run);
        ASSERT_EQ(run.Current(), scenario);
        saved = {scenario->GetConductor().scriptFile, scenario->GetCurrentTextBox()->pageScriptLine};
        EXPECT_EQ(onDisk.script, saved.script);

        // Two quick saves a page apart, each a row of the ring.
        const int firstQuick = IO::SaveManager::GetQuickSaveId();
        ClickToolbar(run, "tbU_QSAVE");
        const size_t pages = Testing::BacklogPages().size();
        ASSERT_TRUE(run.PlayUntil(Mode::Normal,
                                  [&] { return Testing::BacklogPages().size() > pages && WaitsOnPage(run); }));
        ASSERT_FALSE(run.OnTitle());
        pageAfterSave = Testing::BacklogPages()[pages];
        ClickToolbar(run, "tbU_QSAVE");
        for (int id : {firstQuick, firstQuick + 1}) {
            EXPECT_TRUE(Saves().Exists(id, SaveDb())) << id;
            EXPECT_TRUE(std::filesystem::is_regular_file(Saves().GetThumbnailPath(id))) << id;
        }

        // The backlog's return to an earlier page puts the game back on it,
        // from a page of the dialogue window (the monologue's toolbar has no
        // backlog button).
        ASSERT_TRUE(run.PlayUntil(Mode::Normal, [&] {
            return Testing::BacklogPages().size() >= pages + 5 && WaitsOnPage(run) &&
                   run.Scenario()->GetCurrentTextBox()->FindButton("tbD_HISTORY") != nullptr;
        }));
        ASSERT_FALSE(run.OnTitle());
        ClickToolbar(run, "tbD_HISTORY");
        auto* history = run.CurrentAs<Scenes::HistoryScene>();
        ASSERT_NE(history, nullptr);
        const int records = history->GetCount();
        ASSERT_GE(records, 2);
        Scenes::HistoryDataParts& entry = history->Entry(0);
        const int target = entry.recordNumber;
        auto* back = dynamic_cast<Controls::Control*>(entry.GetEntryLayout().FindChildContaining("history_return"));
        ASSERT_NE(back, nullptr);
        run.Click(static_cast<int>(back->x) + back->GetWidth() / 2, static_cast<int>(back->y) + back->GetHeight() / 2);
        run.Frame(2);
        ASSERT_TRUE(run.FrameUntil([&] { return run.Current() == scenario; }, 200));
        run.Settle();
        // The record's fourth field is the line its page began on.
        EXPECT_EQ(std::to_string(scenario->GetCurrentTextBox()->pageScriptLine),
                  Field(Testing::BacklogPages()[static_cast<size_t>(target)], 3));
        // The return is itself a record of the backlog, and the page shown
        // again is recorded again after it.
        const std::vector<std::string> after = Testing::BacklogPages();
        ASSERT_EQ(static_cast<int>(after.size()), records + 2);
        EXPECT_EQ(Field(after[static_cast<size_t>(records)], 1), Scenario::HistoryManager::kSceneBackSpeaker);
        EXPECT_EQ(after.back(), after[static_cast<size_t>(target)]);

        // The status screen over the scenario, and back.
        ClickToolbar(run, "tbD_STATUS");
        EXPECT_NE(run.CurrentAs<Scenes::StatusScene>(), nullptr);
        RightClickBack(run);
        EXPECT_EQ(run.Current(), scenario);
        EXPECT_EQ(run.Manager().GetScenes().size(), 1u);
        EXPECT_EQ(run.UnexpectedMessages(), std::vector<std::string>());
    }

    // A restart: the title's "Load", the second page, slot 12 and its yes.
    DemoRun run(std::filesystem::path(), home.Path());
    ASSERT_TRUE(run.Ok());
    auto* title = run.Open<Scenes::TitleScene>("TitleScene");
    ASSERT_NE(title, nullptr);
    run.Settle();
    DemoRun::EndMovie(title->Movie().Renderer().Player());
    run.Frame();
    run.Advance(Scenes::TitleScene::SettleMs);
    run.Frame();
    ASSERT_EQ(title->GetPhase(), Scenes::TitleScene::Menu);
    ClickScreen(run, "title_Load");
    auto* load = run.CurrentAs<Scenes::SaveLoadScene>();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetMode(), 1);
    ClickScreen(run, "save_load_02");
    ASSERT_TRUE(load->Slot(kSlotRow).IsFilled());
    ClickSlot(run, *load, kSlotRow);
    ASSERT_TRUE(run.AnswerDialog("011", 2));
    ASSERT_TRUE(run.FrameUntil([&] { return run.Scenario() != nullptr; }, 200));
    run.Settle();
    ASSERT_TRUE(run.FrameUntil([&] { return WaitsOnPage(run); }, 600));
    EXPECT_EQ(Showing(run).script, saved.script);
    EXPECT_EQ(Showing(run).line, saved.line);
    // The title and the screen are gone: nothing leads back to them.
    EXPECT_EQ(run.Manager().GetScenes().size(), 1u);

    // Playing on shows the page that followed the save.
    ASSERT_TRUE(run.PlayUntil(Mode::Normal, [&] { return !Testing::BacklogPages().empty() && WaitsOnPage(run) &&
                                                         Showing(run).line != saved.line; }));
    ASSERT_FALSE(run.OnTitle());
    ASSERT_GE(Testing::BacklogPages().size(), 1u);
    EXPECT_EQ(Testing::BacklogPages().back(), pageAfterSave);
    EXPECT_EQ(run.Manager().GetScenes().size(), 1u);
    EXPECT_EQ(run.UnexpectedMessages(), std::vector<std::string>());
}

// The title after a run with a quick save hands their deletion to the
// system data's writer. Opened in the next game before the writer came to
// it (its thread held behind a piece of work of the test's), the quick-load
// list shows none of the last run's quick saves.
TEST(SaveScreensPlaythrough, TheQuickLoadListAfterTheTitleShowsNoQuickSaveOfTheLastRun)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame());
    ASSERT_TRUE(run.FrameUntil([&] { return WaitsOnPage(run); }));
    run.Scenario()->QuickSave();
    ASSERT_TRUE(Saves().Exists(IO::SaveManager::kFirstQuickSaveId, SaveDb()));

    IO::SystemDataWriter* writer = Saves().GetWriter();
    ASSERT_TRUE(writer != nullptr && writer->IsRunning());
    std::promise<void> release;
    writer->Post([held = release.get_future().share()](SQLite::Connection&) {
        held.wait();
        return true;
    });
    // Let go before the run's shutdown stops the writer.
    struct LetGo {
        std::promise<void>& release;
        ~LetGo() { release.set_value(); }
    } letGo{release};

    ASSERT_TRUE(run.ToTitle()) << run.CurrentName();
    ASSERT_TRUE(run.NewGame());
    ASSERT_TRUE(run.FrameUntil([&] { return WaitsOnPage(run); }));
    const std::string path = IO::DataBaseManager::GetInstance()->GetSaveDataBasePath();
    const std::string ring = "SELECT count(*) FROM playdata WHERE id BETWEEN 100 AND 200";
    EXPECT_EQ(Testing::QueryFileInt(path, ring), 1) << "the title's frames deleted the ring themselves";

    run.Scenario()->OpenQuickLoadScreen();
    run.Settle();
    auto* list = run.CurrentAs<Scenes::QuickLoadScene>();
    ASSERT_NE(list, nullptr) << run.CurrentName();
    ASSERT_GT(list->GetRowCount(), 0);
    for (int r = 0; r < list->GetRowCount(); ++r)
        EXPECT_FALSE(list->Row(r).IsFilled()) << "row " << r;
    EXPECT_EQ(Testing::QueryFileInt(path, ring), 0);
}

} // namespace save_playthrough
} // namespace
