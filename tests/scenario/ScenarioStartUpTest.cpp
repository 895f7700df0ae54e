#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataBaseManager.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/CommandManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/DemoGameHome.h"
#include "tests/support/TestSupport.h"

namespace {

// Made by the command manager at start-up; records whether the databases
// were open yet.
bool g_databasesOpenAtCreation = true;
int g_created = 0;
class StartUpProbe : public Scenario::ScriptCommand {
public:
    StartUpProbe()
    {
        ++g_created;
        g_databasesOpenAtCreation = IO::DataBaseManager::GetInstance() != nullptr;
    }
    Scenario::ScenarioStateId Execute(Scenes::Scene&, const Scenario::Element&) override { return 1; }
};
const Scenario::CommandRegistrar<StartUpProbe> s_probe("__scenario_start_up_probe__");

// The engine's start-up and shutdown on the demo game, the save folder below
// a temporary home.
class ScenarioStartUpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_game.SettingsLoaded()); }
    std::string SavePath() const { return m_game.SavePath(); }

    Testing::DemoGameHome m_game;
};

TEST_F(ScenarioStartUpTest, CommandsAndReadMarksLiveFromStartUpToShutdown)
{
    {
        Scenes::SceneManager manager;
        g_created = 0;
        manager.Initialize();
        // The commands are made before the databases open.
        Scenario::CommandManager* commands = Scenario::CommandManager::GetInstance();
        ASSERT_NE(commands, nullptr);
        EXPECT_NE(commands->Find("__scenario_start_up_probe__"), nullptr);
        EXPECT_EQ(g_created, 1);
        EXPECT_FALSE(g_databasesOpenAtCreation);

        // The read marks know the game's text tags and were loaded.
        Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance();
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(marks->GetTextTags().back(), "<textboxtype");
        EXPECT_TRUE(marks->IsLoaded());
        ASSERT_TRUE(marks->ScanScript("demo_01"));
        marks->MarkRead("demo_01", 17);
        manager.Finalize();
        EXPECT_EQ(Scenario::AlreadyReadTextManager::GetInstance(), nullptr);
        EXPECT_EQ(Scenario::CommandManager::GetInstance(), nullptr);
    }
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT value FROM alreadyreaddata WHERE scriptfile = 'demo_01' "
                                                "AND scriptline = 17"),
              1);
    EXPECT_GT(Testing::QueryFileInt(SavePath(), "SELECT count(*) FROM alreadyreaddata WHERE value = 0"), 0);

    // The next run reads them back, scanning the script on the way.
    Scenes::SceneManager manager;
    manager.Initialize();
    EXPECT_TRUE(Scenario::AlreadyReadTextManager::GetInstance()->IsRead("demo_01", 17));
    EXPECT_FALSE(Scenario::AlreadyReadTextManager::GetInstance()->IsRead("demo_01", 21));
    manager.Finalize();
}

} // namespace
