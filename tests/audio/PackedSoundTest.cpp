/*
 * Checks that a packed game plays its sounds from the archives: the settings must mark the game as
 * packed, the archive manager opens the Resource folder, and the engine clock reads a hand-set
 * counter. Music, an effect and two voices load. After half a second of pumping, the music must be
 * audible and near 500 ms, and a name the archives lack must fail and be logged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "audio/SoundManager.h"
#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/SettingManager.h"
#include "platform/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

using Audio::SoundManager;

// Hand-set engine time that moves only when the test adds to it, so each pump covers exactly the
// span added.
uint32_t g_now = 5000;
uint32_t Now()
{
    return g_now;
}

// The packed copy of the demo game: every sound comes out of the ".rpd"
// archives, held in memory, and none from loose files.
TEST(PackedSound, MusicEffectsAndVoicesPlayFromTheArchives)
{
    const std::filesystem::path game = Testing::GameDir().parent_path() / "game-packed";
    ASSERT_TRUE(std::filesystem::exists(game / "Resource" / "sound.rpd"));
    IO::FileManager files(game.string());
    Setting::SettingManager settings;
    ASSERT_TRUE(settings.Load(game));
    ASSERT_NE(settings.System.Pack, 0);
    IO::PackedFileManager archives;
    archives.Initialize(files.GetPath(IO::FolderKind::Resource));
    Platform::SetClockSource(&Now);

    {
        // The enclosing block destroys the manager before the clock source is reset below.
        SoundManager sounds;
        SoundManager::Options options;
        options.clock = SoundManager::ClockMode::Manual;
        sounds.Initialize(options);
        sounds.Pump();
        for (const auto& [name, type] : {std::pair<const char*, int>{"bgm_title", Audio::Bgm},
                                          {"se_rain", Audio::Se}, {"A0001", Audio::Voice}, {"0001", Audio::Voice}})
            EXPECT_TRUE(sounds.Load(name, type, false, true)) << name;
        sounds.Play("bgm_title", true);
        std::vector<int16_t> out;
        // Moving the clock 500 ms before pumping makes the pump mix that half second into out, so
        // the position lands within 2 ms of 500.
        g_now += 500;
        sounds.Pump(&out);
        double energy = 0.0;
        for (int16_t s : out)
            energy += std::abs(static_cast<double>(s));
        EXPECT_GT(energy / out.size(), 100.0);
        EXPECT_NEAR(sounds.GetPosition("bgm_title"), 500, 2);
        EXPECT_NEAR(sounds.GetLength("bgm_title"), 12500.0f, 1.0f);

        // Packed games take nothing from loose files.
        Testing::LogCapture log;
        EXPECT_FALSE(sounds.Load("se_missing", Audio::Se, false, true));
        EXPECT_TRUE(log.Contains("not in the archives"));
    }
    Platform::SetClockSource(nullptr);
}

} // namespace
