// What the player unlocks and reads while the disk is full is kept, not
// dropped: the player is told once, the rows reach the file as soon as there
// is room again, and asking to quit while they are still unwritten says so.
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/AchievementManager.h"
#include "data/DataBaseManager.h"
#include "data/SystemVariableManager.h"
#include "objects/Dialog.h"
#include "scene/SceneManager.h"
#include "scene/SystemDataSync.h"
#include "scenario/Element.h"
#include "scenario/ScenarioExecutor.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/FullDisk.h"
#include "tests/support/rigs/DemoRun.h"
#include "tests/support/TestSupport.h"

namespace {

using Mode = Testing::DemoRun::Mode;
namespace fs = std::filesystem;

constexpr const char* kFullDiskUnlock = "ev01";
constexpr const char* kFullDiskSecondUnlock = "ev02";
constexpr int kFullDiskLookFrames = static_cast<int>(Scenes::SystemDataSync::kLookIntervalMs / Testing::ScenarioRig::kFrameMs) + 2;

TEST(SystemDataFullDisk, RowsAreKeptTheTellingIsOnceAndTheyAreWrittenWhenThereIsRoom)
{
    Testing::TempDir home;
    Testing::FullDisk disk;
    fs::path save;
    long long marksWritten = 0;
    {
        Testing::DemoRun run(fs::path(), home.Path());
        ASSERT_TRUE(run.Ok());
        ASSERT_TRUE(run.NewGame());
        save = IO::DataBaseManager::GetInstance()->GetSaveDataBasePath();
        Scenes::EngineServices& services = run.Manager().GetServices();
        const GameData::AchievementManager& banners = *GameData::AchievementManager::GetInstance();
        // Each time the banner comes to the front is one telling.
        int told = 0;
        const GameData::AchievementManager::Achievement* front = nullptr;
        auto watch = [&] {
            const GameData::AchievementManager::Achievement* now = banners.GetFront();
            if (now != nullptr && now != front && now->pictureName == Scenes::SystemDataSync::kUnwrittenBanner)
                ++told;
            front = now;
        };
        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i) {
                run.Frame();
                watch();
            }
        };
        auto onDisk = [&](const std::string& sql) { return Testing::QueryFileInt(save, sql); };
        const std::string unlockRow = std::string("SELECT value FROM systemvariable WHERE name = '") + kFullDiskUnlock + "'";
        const std::string markRows = "SELECT count(*) FROM alreadyreaddata";

        // Full: an unlock and three pages read, with a look at each page end
        // and a second of looks after them.
        disk.SetFull(true);
        Variable::SystemVariableManager::GetInstance()->SetValue(kFullDiskUnlock, 1);
        ASSERT_TRUE(run.PlayUntil(Mode::Normal, [&] {
            watch();
            return Testing::BacklogPages().size() == 4;
        }));
        frames(kFullDiskLookFrames);
        services.FlushSystemData();
        frames(1);
        EXPECT_TRUE(services.HasUnwrittenSystemData());
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(run.log.Contains("database or disk is full")) << run.log.All();
        EXPECT_EQ(onDisk(unlockRow), 0);
        EXPECT_EQ(onDisk(markRows), 0);

        // Room again: the next look writes what was kept, with no page end.
        disk.SetFull(false);
        frames(kFullDiskLookFrames);
        services.FlushSystemData();
        EXPECT_FALSE(services.HasUnwrittenSystemData());
        EXPECT_EQ(onDisk(unlockRow), 1);
        // Every page left while the disk was full (the fourth may be left
        // by the time the look comes).
        EXPECT_GE(onDisk(markRows), 3);
        EXPECT_EQ(told, 1);

        // Full again with another unlock: the player asks to quit and is
        // told what quitting now loses.
        marksWritten = onDisk(markRows);
        disk.SetFull(true);
        Variable::SystemVariableManager::GetInstance()->SetValue(kFullDiskSecondUnlock, 1);
        frames(kFullDiskLookFrames);
        services.FlushSystemData();
        frames(1);
        ASSERT_TRUE(services.HasUnwrittenSystemData());
        run.Manager().GetCurrentScene()->AskQuitGame(nullptr);
        const Objects::Dialog* question = run.Manager().GetDialog();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetDialogName(), "GameEnd");
        EXPECT_EQ(question->GetMessage().text.rfind(Scenes::Scene::UnwrittenQuitText, 0), 0u)
            << question->GetMessage().text;
        EXPECT_NE(question->GetMessage().text.find("ゲームを終了しますか？"), std::string::npos);
        // The question is a telling of its own; the banner came once more
        // for the second time the file stopped taking the rows.
        EXPECT_EQ(told, 2);
        // The game ends with the disk still full.
    }
    // What could not be written is missing, and only that; the file is whole.
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM alreadyreaddata"), marksWritten);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM systemvariable WHERE name = '" +
                                              std::string(kFullDiskSecondUnlock) + "' AND value = 1"),
              0);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT value FROM systemvariable WHERE name = '" +
                                              std::string(kFullDiskUnlock) + "'"),
              1);
    EXPECT_EQ(Testing::DumpFile(save, "PRAGMA integrity_check"), "ok|\n");
}

// The chapter's "save" while the frame's own thread cannot write: what it
// saves still reaches the file, written by the writer's thread, and the tag
// reports no failure of its own. (Written on the frame, it failed and was
// logged, and the commit would hold the frame for as long as the disk took.)
TEST(SystemDataFullDisk, TheSaveTagLeavesTheWritingToTheWritersThread)
{
    Testing::TempDir home;
    Testing::FullDisk disk;
    Testing::DemoRun run(fs::path(), home.Path());
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame());
    const std::string save = IO::DataBaseManager::GetInstance()->GetSaveDataBasePath();
    static bool s_saved = false;
    s_saved = false;
    Scenario::ScenarioExecutor::SetDispatchHook(
        [](const Scenario::Element& element) { s_saved = s_saved || element.GetName() == "save"; });
    struct Unhook {
        ~Unhook() { Scenario::ScenarioExecutor::SetDispatchHook(nullptr); }
    } unhook;
    disk.SetFullFor(std::this_thread::get_id());
    ASSERT_TRUE(run.PlayUntil(Mode::Normal, [] { return s_saved; }));
    ASSERT_TRUE(s_saved);
    disk.SetFullFor(std::thread::id());
    run.Manager().GetServices().FlushSystemData();
    EXPECT_FALSE(run.log.Contains("<save>：システム変数を保存できませんでした。")) << run.log.All();
    EXPECT_FALSE(run.Manager().GetServices().HasUnwrittenSystemData());
    // The flag the chapter sets just before its "save".
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT value FROM systemvariable WHERE name = 'シーン回想01'"), 1);
}

} // namespace
