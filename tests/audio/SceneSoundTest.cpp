/*
 * Checks that an exit voice naming a missing sound is given up on quickly and logged. Each test
 * copies the demo game's database and resources into a temporary folder, so it can rewrite the
 * exit voice row there without touching the shared game. Only then does it open the databases and
 * a silently clocked sound manager. SetExitVoice must run before OpenGame, because the open
 * database must already hold the new name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "audio/SoundManager.h"
#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "scene/Scene.h"
#include "tests/support/TestSupport.h"

namespace {

using Audio::SoundManager;
using Clock = std::chrono::steady_clock;

// The demo game's databases and sounds, copied so that a test can change
// which exit voice the game database names.
class SceneSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto game = Testing::GameDir();
        // Copying keeps the row changes made by SetExitVoice away from the demo game shared by
        // other tests.
        std::filesystem::copy_file(game / "gamedata.qved", m_game.Path() / "gamedata.qved");
        std::filesystem::copy(game / "Resource", m_game.Path() / "Resource", std::filesystem::copy_options::recursive);
        m_files = std::make_unique<IO::FileManager>(m_game.Str());
        m_settings = std::make_unique<Setting::SettingManager>();
    }

    void OpenGame()
    {
        IO::DataBaseManager::Config config;
        config.gameFolder = m_game.Str();
        config.saveFolder = m_save.Str();
        m_databases = std::make_unique<IO::DataBaseManager>(config);
        m_databases->OpenGameDataBase();
        ASSERT_TRUE(m_databases->GetGameDataBase().IsOpen());
        m_sounds = std::make_unique<SoundManager>();
        SoundManager::Options options;
        options.clock = SoundManager::ClockMode::Silent;
        m_sounds->Initialize(options);
    }

    void SetExitVoice(const std::string& name)
    {
        SQLite::Connection db;
        ASSERT_TRUE(db.Open((m_game.Path() / "gamedata.qved").string()));
        // The name is placed in the statement as a quoted literal and applies only to the row
        // whose type is 6.
        ASSERT_TRUE(db.Execute("UPDATE systemvoice SET voice = '" + name + "' WHERE type = 6;"));
    }

    // Runs the exit voice and says how long the caller was held.
    long TimeExitVoice()
    {
        Scenes::Scene scene;
        const auto start = Clock::now();
        scene.PlayExitVoice();
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    }

    Testing::TempDir m_game;
    Testing::TempDir m_save;
    std::unique_ptr<IO::FileManager> m_files;
    std::unique_ptr<Setting::SettingManager> m_settings;
    std::unique_ptr<IO::DataBaseManager> m_databases;
    std::unique_ptr<SoundManager> m_sounds;
};

TEST_F(SceneSoundTest, MissingExitVoiceCostsOneCheck)
{
    SetExitVoice("sys_nothing");
    OpenGame();
    Testing::LogCapture log;
    // The failed lookup may hold the caller for less than 600 ms, and the load failure message
    // naming the voice must still be logged.
    EXPECT_LT(TimeExitVoice(), 600);
    EXPECT_TRUE(log.Contains("サウンドファイルの読み込みに失敗しました。(sys_nothing)"));
}

} // namespace
