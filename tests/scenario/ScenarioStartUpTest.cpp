#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/CommandManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/data/SQLiteTestSupport.h"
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
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_DATA_HOME");
        m_hadHome = previous != nullptr;
        m_previousHome = m_hadHome ? previous : "";
        setenv("XDG_DATA_HOME", m_home.Str().c_str(), 1);
        m_files = std::make_unique<IO::FileManager>(Testing::GameDir().string());
        m_settings = std::make_unique<Setting::SettingManager>();
        ASSERT_TRUE(m_settings->Load(Testing::GameDir()));
    }
    void TearDown() override
    {
        m_settings.reset();
        m_files.reset();
        if (m_hadHome)
            setenv("XDG_DATA_HOME", m_previousHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    std::string SavePath() const { return m_files->GetPath(IO::FolderKind::SaveData) + "savedata.qved"; }

    Testing::TempDir m_home;
    bool m_hadHome = false;
    std::string m_previousHome;
    std::unique_ptr<IO::FileManager> m_files;
    std::unique_ptr<Setting::SettingManager> m_settings;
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
