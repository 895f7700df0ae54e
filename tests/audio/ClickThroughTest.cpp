// Volume slides under a player who clicks through voices: music lowered for a
// voice always comes back, muted voices stay muted through fades, and sounds
// made ready but not yet started survive the timer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/IVoiceSwitchSource.h"
#include "tests/audio/SoundManagerFixture.h"

namespace AudioTest {
namespace {

using Audio::Sound;
using Audio::SoundManager;

// The player's voice switches: voices starting "ab" are switched off.
class MuteAb : public Audio::IVoiceSwitchSource {
public:
    bool AllVoicesEnabled() const override { return false; }
    std::string GetCharacterVoiceName(int index) const override
    {
        return index == 0 ? "ab" : index == 1 ? "Other" : std::string();
    }
    int GetCharacterVoicePlay(int index) const override { return index == 0 ? 0 : 1; }
};

TEST_F(SoundManagerTest, MusicComesBackWhicheverTickOfItsLoweringTheVoiceEnds)
{
    Sounds().SetBgmFadeWhenPlayVoice(1);
    // The lowering runs five ticks (0 -> -1500); the voice ends after each.
    for (int lowered = 1; lowered <= 5; ++lowered) {
        SCOPED_TRACE(lowered);
        Sounds().ReleaseAll();
        ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
        Sounds().Play("bgm01", true);
        Tick(1);
        ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
        Sounds().Play("a0001", false);
        Tick(1);  // the tick that sees the voice starts the lowering
        Tick(lowered);
        const int reached = Sounds().GetVolume("bgm01");
        EXPECT_EQ(reached, -300 * lowered);
        Sounds().Release("a0001");
        // The tick that finds no voice takes the lowering's step, then the
        // raising replaces it and climbs from there.
        Tick(1);
        const int turned = std::max(reached - 300, -1500);
        EXPECT_EQ(Sounds().GetVolume("bgm01"), turned);
        EXPECT_EQ(Sounds().GetState("bgm01"), Sound::Raising);
        Tick(1);
        EXPECT_EQ(Sounds().GetVolume("bgm01"), turned + 300);
        Tick(4);  // within the raising's own length
        EXPECT_EQ(Sounds().GetVolume("bgm01"), 0);
        EXPECT_EQ(Sounds().GetState("bgm01"), Sound::Playing);
        EXPECT_FALSE(Sounds().IsMusicLowered());
    }
}

TEST_F(SoundManagerTest, AVoiceStartingWhileMusicComesBackLowersItAgainFromThere)
{
    Sounds().SetBgmFadeWhenPlayVoice(1);
    ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
    Sounds().Play("bgm01", true);
    ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
    Sounds().Play("a0001", false);
    Tick(6);
    ASSERT_EQ(Sounds().GetVolume("bgm01"), -1500);
    Sounds().Release("a0001");
    Tick(3);
    ASSERT_EQ(Sounds().GetVolume("bgm01"), -900);
    ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
    Sounds().Play("a0001", false);
    Tick(1);  // the raising takes one more step before the voice is seen
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -600);
    EXPECT_EQ(Sounds().GetState("bgm01"), Sound::Lowering);
    Tick(1);
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -840);  // a tenth of the way from -600 to -3000
    Tick(3);
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -1500);
}

TEST_F(SoundManagerTest, AMutedVoiceStaysSilentThroughFadesAndDucking)
{
    MuteAb switches;
    Sounds().SetVoiceSwitchSource(&switches);
    Sounds().SetBgmFadeWhenPlayVoice(1);
    struct Case {
        const char* name;
        bool muted;
    } cases[] = {{"ab_0001", true}, {"cd_0001", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int heard = c.muted ? -9900 : 0;
        // Fade-in: a muted voice goes straight to its muted level and stays.
        ASSERT_TRUE(Sounds().Load(c.name, Audio::Voice, false, false));
        Sounds().Play(c.name, false);
        Sounds().FadeIn(c.name, 200);
        for (int i = 0; i < 5; ++i) {
            Tick(1);
            if (c.muted) {
                EXPECT_EQ(Sounds().GetVolume(c.name), -9900) << i;
            }
        }
        EXPECT_EQ(Sounds().GetVolume(c.name), heard);

        // Fade-out: falls from where it is and stops; never climbs.
        Sounds().Play(c.name, false);
        Sounds().FadeOut(c.name, 200);
        int last = Sounds().GetVolume(c.name);
        for (int i = 0; i < 50 && !Sounds().IsStopped(c.name); ++i) {
            Tick(1);
            EXPECT_LE(Sounds().GetVolume(c.name), last);
            last = Sounds().GetVolume(c.name);
        }
        EXPECT_TRUE(Sounds().IsStopped(c.name));
        Sounds().Release(c.name);

        // Ducking: the music goes down for the voice (a muted voice still
        // counts as playing), and the voice keeps its level meanwhile.
        ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
        Sounds().Play("bgm01", true);
        Tick(2);  // settles the music-lowered flag left by the last case
        ASSERT_TRUE(Sounds().Load(c.name, Audio::Voice, false, true));
        Sounds().Play(c.name, false);
        for (int i = 0; i < 5; ++i) {
            Tick(1);
            EXPECT_EQ(Sounds().GetVolume(c.name), heard);
        }
        EXPECT_EQ(Sounds().GetVolume("bgm01"), -1200);
        Sounds().ReleaseAll();
        Tick(1);
    }

    // A voice switched off while it fades in drops to its muted level.
    ASSERT_TRUE(Sounds().Load("ab_0001", Audio::Voice, false, false));
    Sounds().SetVoiceSwitchSource(nullptr);
    Sounds().Play("ab_0001", false);
    Sounds().FadeIn("ab_0001", 1000);
    Tick(2);
    EXPECT_EQ(Sounds().GetVolume("ab_0001"), -2700);
    Sounds().SetVoiceSwitchSource(&switches);
    Sounds().NotifyGainListeners();  // the switches reach the timer with the lip-sync feed
    Tick(1);
    EXPECT_EQ(Sounds().GetVolume("ab_0001"), -9900);
    Tick(3);
    EXPECT_EQ(Sounds().GetVolume("ab_0001"), -9900);
    Sounds().SetVoiceSwitchSource(nullptr);
}

TEST_F(SoundManagerTest, AFadedInSoundNotYetStartedIsKeptUntilItHasPlayed)
{
    ASSERT_TRUE(Sounds().Load("se01", Audio::Se, false, true));
    Sounds().FadeIn("se01", 100);
    Tick(3);
    EXPECT_TRUE(Sounds().Exists("se01"));
    Sounds().Play("se01", false);
    Tick(6);  // 0.2 s
    EXPECT_FALSE(Sounds().Exists("se01"));

    // A fade-out that stops a sound before it ever started finishes it too.
    ASSERT_TRUE(Sounds().Load("se02", Audio::Se, false, true));
    Sounds().FadeOut("se02", 100);
    Tick(45);
    EXPECT_FALSE(Sounds().Exists("se02"));
}

TEST(SoundTimerThread, ATickBetweenFadeInAndPlayKeepsTheSound)
{
    Platform::SetClockSource(nullptr);
    IO::FileManager files(SoundGameFolder().Str());
    Setting::SettingManager settings;
    SoundManager sounds;
    SoundManager::Options options;
    options.clock = SoundManager::ClockMode::Silent;  // the real 50 ms timer thread
    sounds.Initialize(options);
    ASSERT_TRUE(sounds.Load("se01", Audio::Se, false, true));
    sounds.FadeIn("se01", 100);
    // Wait on the timer itself: three ticks have run once the fade-in ended.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sounds.GetState("se01") == Sound::FadingIn && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_EQ(sounds.GetState("se01"), Sound::Playing);
    EXPECT_EQ(sounds.GetVolume("se01"), 0);
    EXPECT_TRUE(sounds.Exists("se01"));
    sounds.Play("se01", false);
    EXPECT_TRUE(sounds.Exists("se01"));
}

TEST_F(SoundManagerTest, APackedGameWithoutArchivesReadsNoLooseFile)
{
    m_settings->System.Pack = 1;
    Testing::LogCapture log;
    EXPECT_FALSE(Sounds().Load("se01", Audio::Se, false, true));
    EXPECT_TRUE(log.Contains("no archives to read from"));
    EXPECT_FALSE(Sounds().Exists("se01"));
    m_settings->System.Pack = 0;
    EXPECT_TRUE(Sounds().Load("se01", Audio::Se, false, true));
}

} // namespace
} // namespace AudioTest
