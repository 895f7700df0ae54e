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
        EXPECT_EQ(preference->GetCharacterVoices().size(), 4u);
        preference->messagespeed = 5;
        preference->lastquicksaveid = 103;
        preference->screenfade = 0;
        EXPECT_EQ(manager->GetScreenFade(), 0);
        manager->Finalize();
    }
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT messagespeed FROM systemdata WHERE id = 0"), 5);
    // Quick saves do not survive a restart.
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT lastquicksaveid FROM systemdata WHERE id = 0"), 0);
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT value FROM systemvariable WHERE name = 'tips_andon'"), 1);

    auto manager = Start();
    EXPECT_FALSE(manager->IsFirstRun());
    EXPECT_EQ(Variable::Preference::GetInstance()->messagespeed, 5);
    EXPECT_EQ(Variable::SystemVariableManager::GetInstance()->GetValue("tips_andon"), 1);
    manager->Finalize();
}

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
