#include <gtest/gtest.h>

#include <chrono>

#include "audio/SoundManager.h"
#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "platform/Clock.h"
#include "scene/Scene.h"
#include "tests/support/TestSupport.h"

namespace {

// The demo game's databases and sounds; its "systemvoice" table names an exit voice.
class ExitVoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings.Load(Testing::GameDir()));
        IO::DataBaseManager::Config config;
        config.gameFolder = Testing::GameDir().string();
        config.saveFolder = save.Str();
        databases = std::make_unique<IO::DataBaseManager>(config);
        databases->OpenGameDataBase();
    }
    double Seconds(const std::function<void()>& f)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    Testing::TempDir save;
    IO::FileManager files{Testing::GameDir().string()};
    Setting::SettingManager settings;
    std::unique_ptr<IO::DataBaseManager> databases;
    Audio::SoundManager sound;
};

} // namespace

TEST_F(ExitVoiceTest, WaitsUntilTheVoiceHasEnded)
{
    sound.Initialize(); // the real 50 ms timer removes the voice when it ends
    sound.Load("bgm_keep", Audio::Bgm, false, false);
    Scenes::Scene scene;
    const double took = Seconds([&] { scene.PlayExitVoice(); });
    EXPECT_FALSE(sound.Exists("sys_exit"));
    EXPECT_FALSE(sound.Exists("bgm_keep")); // every sound stopped when the voice started
    EXPECT_GT(took, 0.05);
    EXPECT_LT(took, Scenes::Scene::ExitVoiceGraceMs / 1000.0 + 10.0);
}

TEST_F(ExitVoiceTest, AVoiceThatNeverEndsCannotHangTheQuit)
{
    // Sound time stands still without Pump: the voice never reports its end.
    Audio::SoundManager::Options options;
    options.clock = Audio::SoundManager::ClockMode::Manual;
    sound.Initialize(options);
    // The wait's own clock runs by hand: each of its sleeps moves it on.
    Testing::ManualClock::now = 1000;
    Platform::SetClockSource(&Testing::ManualClock::Read);
    Platform::SetSleepHook([](uint32_t ms) { Testing::ManualClock::now += ms; });
    Scenes::Scene scene;
    scene.PlayExitVoice();
    Platform::SetSleepHook(nullptr);
    Platform::SetClockSource(nullptr);
    EXPECT_TRUE(sound.Exists("sys_exit"));
    const uint32_t length = static_cast<uint32_t>(sound.GetLength("sys_exit"));
    EXPECT_GT(length, 0u);
    // It waited out the voice's length and the grace, then gave up at the
    // first check past them (checks come every 50 ms).
    const uint32_t waited = Testing::ManualClock::now - 1000;
    EXPECT_GE(waited, length + Scenes::Scene::ExitVoiceGraceMs);
    EXPECT_LT(waited, length + Scenes::Scene::ExitVoiceGraceMs + 50);
}

TEST_F(ExitVoiceTest, NoVoiceMeansNoWait)
{
    sound.Initialize();
    databases->CloseAll(); // the query fails
    Scenes::Scene scene;
    EXPECT_LT(Seconds([&] { scene.PlayExitVoice(); }), 0.5);
}
