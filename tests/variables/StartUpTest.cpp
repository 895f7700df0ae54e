#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "data/TipsManager.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/DemoGameHome.h"
#include "tests/support/TestSupport.h"

namespace {

// The engine's start-up and shutdown on the demo game, with the save folder
// below a temporary home: the first run seeds the player's tables, the state
// changed during play is stored at shutdown and read back by the next run.
class VariablesStartUpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_game.SettingsLoaded()); }

    std::unique_ptr<Scenes::SceneManager> Start()
    {
        auto manager = std::make_unique<Scenes::SceneManager>();
        manager->AddSceneCreator("MusicScene", []() -> Scenes::Scene* { return new Scenes::Scene; });
        manager->Initialize();
        return manager;
    }

    std::string SavePath() const { return m_game.SavePath(); }

    Testing::DemoGameHome m_game;
};

TEST_F(VariablesStartUpTest, FirstRunSeedsAndShutdownStoresWhatThePlayerChanged)
{
    {
        auto manager = Start();
        EXPECT_TRUE(manager->IsFirstRun());
        // Seeded from the game database and written before being read back.
        EXPECT_GT(Testing::QueryFileInt(SavePath(), "SELECT count(*) FROM systemvariable"), 0);
        Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
        ASSERT_NE(system, nullptr);
        EXPECT_TRUE(system->Contains("tips_andon"));
        ASSERT_NE(GameData::TipsManager::GetInstance(), nullptr);
        GameData::TipsManager::GetInstance()->Unlock("tips_andon");

        Variable::Preference* preference = Variable::Preference::GetInstance();
        ASSERT_NE(preference, nullptr);
        EXPECT_EQ(preference->GetCharacterVoices().size(), 3u);
        preference->messagespeed = 3;
        preference->lastquicksaveid = 103;
        preference->screenfade = 0;
        EXPECT_EQ(manager->GetScreenFade(), 0);
        manager->Finalize();
    }
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT messagespeed FROM systemdata WHERE id = 0"), 3);
    // Quick saves do not survive a restart.
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT lastquicksaveid FROM systemdata WHERE id = 0"), 0);
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT value FROM systemvariable WHERE name = 'tips_andon'"), 1);

    auto manager = Start();
    EXPECT_FALSE(manager->IsFirstRun());
    EXPECT_EQ(Variable::Preference::GetInstance()->messagespeed, 3);
    EXPECT_EQ(Variable::SystemVariableManager::GetInstance()->GetValue("tips_andon"), 1);
    manager->Finalize();
}

// A table that start-up could not read whole is not written back at
// shutdown, while the others are: its table is damaged for the read (a view
// that fails part-way) and repaired before shutdown, so that a write would
// succeed and show.
struct DamagedTable {
    const char* table;
    const char* columns;     // the view's columns over the renamed table
    const char* dump;        // what must stay on disk
    const char* seed;        // rows that make a rewrite visible
};

class DamagedTableTest : public VariablesStartUpTest, public ::testing::WithParamInterface<DamagedTable> {};

TEST_P(DamagedTableTest, IsNotWrittenBackAtShutdown)
{
    const DamagedTable& damaged = GetParam();
    Start()->Finalize(); // the first run makes the save database
    const std::string table = damaged.table;
    {
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(SavePath()));
        ASSERT_TRUE(file.Execute(damaged.seed));
        ASSERT_TRUE(file.Execute("ALTER TABLE " + table + " RENAME TO damaged;"
                                 "CREATE VIEW " + table + " AS SELECT " + damaged.columns + " FROM damaged;"));
    }
    auto manager = Start();
    EXPECT_FALSE(manager->IsFirstRun());
    {
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(SavePath()));
        ASSERT_TRUE(file.Execute("DROP VIEW " + table + "; ALTER TABLE damaged RENAME TO " + table + ";"));
    }
    const std::string before = Testing::DumpFile(SavePath(), damaged.dump);
    ASSERT_NE(before, "<error>");
    // Play changes every table.
    Variable::Preference::GetInstance()->messagespeed = 4;
    Variable::SystemVariableManager::GetInstance()->SetValue("tips_andon", 1);
    Variable::SystemVariableManager::GetInstance()->SetString("葵", "lastfirstname");
    Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance();
    ASSERT_TRUE(marks->ScanScript("demo_01"));
    marks->MarkRead("demo_01", 17);
    manager->Finalize();
    EXPECT_EQ(Testing::DumpFile(SavePath(), damaged.dump), before);
    // The tables that were read whole are stored all the same.
    if (table != "systemdata") {
        EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT messagespeed FROM systemdata WHERE id = 0"), 4);
    }
    if (table != "systemvariable") {
        EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT value FROM systemvariable WHERE name = 'tips_andon'"), 1);
    }
    if (table != "alreadyreaddata") {
        EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT value FROM alreadyreaddata WHERE scriptfile = 'demo_01' "
                                                    "AND scriptline = 17"),
                  1);
    }
}

// abs() of the smallest integer is an overflow error at the row it reaches.
INSTANTIATE_TEST_SUITE_P(
    TableKinds, DamagedTableTest,
    ::testing::Values(
        DamagedTable{"systemvariable",
                     "name, CASE WHEN name = 'zz' THEN abs(-9223372036854775808) ELSE value END AS value",
                     "SELECT name, value FROM systemvariable ORDER BY name",
                     "INSERT INTO systemvariable VALUES ('zz', 1);"},
        DamagedTable{"keyvalue",
                     "key, CASE WHEN key = 'zz' THEN abs(-9223372036854775808) ELSE value END AS value",
                     "SELECT key, value FROM keyvalue ORDER BY key", "INSERT INTO keyvalue VALUES ('zz', 'x');"},
        DamagedTable{"systemdata", "*, abs(-9223372036854775808) AS broken", "SELECT * FROM systemdata",
                     "UPDATE systemdata SET messagespeed = 6, lastsaveid = 9;"},
        DamagedTable{"alreadyreaddata",
                     "scriptfile, scriptline, CASE WHEN scriptfile = 'zz' THEN abs(-9223372036854775808) "
                     "ELSE value END AS value",
                     "SELECT scriptfile, scriptline, value FROM alreadyreaddata ORDER BY 1, 2",
                     "INSERT INTO alreadyreaddata VALUES ('zz', 1, 1), ('demo_01', 21, 1);"}),
    [](const auto& info) { return std::string(info.param.table); });

TEST_F(VariablesStartUpTest, CreatingAScenePlaysTheMusicTheGameAssignsToIt)
{
    auto manager = Start();
    Audio::BgmManager* bgm = Audio::BgmManager::GetInstance();
    ASSERT_NE(bgm, nullptr);
    // The demo's table gives the title scene its music; a test scene of that
    // name picks it up when it is created by name.
    manager->AddSceneCreator("TitleScene", []() -> Scenes::Scene* { return new Scenes::Scene; });
    ASSERT_NE(manager->CreateScene("TitleScene"), nullptr);
    ASSERT_FALSE(bgm->GetRequests().empty());
    EXPECT_EQ(bgm->GetRequests().back(), "bgm_title");
    EXPECT_TRUE(Audio::SoundManager::GetInstance()->Exists("bgm_title"));

    // A scene without music leaves the current music playing.
    ASSERT_NE(manager->CreateScene("MusicScene"), nullptr);
    EXPECT_TRUE(Audio::SoundManager::GetInstance()->Exists("bgm_title"));
    // Heard music is marked in the system variable of its name.
    EXPECT_EQ(Variable::SystemVariableManager::GetInstance()->GetValue("BGM_TITLE"), 1);
    manager->Finalize();
}

} // namespace
