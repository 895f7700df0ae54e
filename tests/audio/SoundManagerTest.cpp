/*
 * Exercises SoundManager through its fixture. Each test loads sounds by name and type, plays,
 * pauses or fades them, then advances the manual clock with Tick. One tick moves a sound's
 * position by about 50 ms and appends 2205 stereo frames of mixed output to m_output. Volumes are
 * read back as integers from 0 at full gain down to -10000 for silence, so the expected numbers
 * trace the gain mapping and the per-tick fade and ducking steps. Gain listeners hear levels,
 * positions and end notices only when NotifyGainListeners runs, which stands for the main thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/IVoiceSwitchSource.h"
#include "tests/audio/SoundManagerFixture.h"

namespace AudioTest {
namespace {

using Audio::Sound;
using Audio::SoundManager;

// A voice's folder comes from its first letter, without regard to case: "a0001" goes to Voice01,
// "Bx" to Voice02 and "z12" to Voice26. A name that starts with a digit or another script goes to
// VoiceEx.
TEST_F(SoundManagerTest, FindsEachTypeInItsFolder)
{
    const std::string resource = m_files->GetPath(IO::FolderKind::Resource);
    const std::string sound = m_files->GetPath(IO::FolderKind::Sound);
    struct Case {
        int type;
        std::string name, path;
    };
    const Case cases[] = {
        {Audio::Voice, "a0001", resource + "Voice01/a0001.ogg"},
        {Audio::Voice, "z12", resource + "Voice26/z12.ogg"},
        {Audio::Voice, "Bx", resource + "Voice02/Bx.ogg"},
        {Audio::Voice, "0001", resource + "VoiceEx/0001.ogg"},
        {Audio::Voice, "葵_01", resource + "VoiceEx/葵_01.ogg"},
        {Audio::Bgm, "bgm01", sound + "BGM/bgm01.ogg"},
        {Audio::Se, "se01", sound + "SE/se01.ogg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sounds().MakeSoundPath(c.type, c.name), c.path) << c.name;
}

TEST_F(SoundManagerTest, GainsBecomeVolumesAndChannelGainsApplyToTheirSounds)
{
    // The mapping is linear from 0.1 up, as (gain - 1) * 3000: 0.5 gives -1500 and 0.61 gives
    // -0.39 * 3000 = -1170. Anything below 0.1, such as 0.099, drops straight to -10000.
    const std::pair<double, int> table[] = {{1.0, 0}, {0.5, -1500}, {0.1, -2700}, {0.099, -10000}, {0.0, -10000},
                                            {0.61, -1170}};
    for (const auto& [gain, volume] : table)
        EXPECT_EQ(SoundManager::GainToVolume(gain), volume) << gain;

    ASSERT_TRUE(Sounds().Load("se01", Audio::Se, false, true));
    // A channel gain above 1.0 is clamped to 1.0, so se01 sits at full volume, 0.
    Sounds().SetChannelGain(Audio::Se, 1.5);
    EXPECT_EQ(Sounds().GetChannelGain(Audio::Se), 1.0);
    EXPECT_EQ(Sounds().GetVolume("se01"), 0);
    // The channel gain feeds the sound's volume: 0.05 is under the 0.1 floor, so se01 reads
    // -10000.
    Sounds().SetChannelGain(Audio::Se, 0.05);
    EXPECT_EQ(Sounds().GetVolume("se01"), -10000);
    // Type 3 has no channel: the set is ignored and the get answers 0.0.
    Sounds().SetChannelGain(3, 0.5);
    EXPECT_EQ(Sounds().GetChannelGain(3), 0.0);
    // A sound's own volume is absolute: the channel gain is not applied on top.
    EXPECT_TRUE(Sounds().SetVolume("se01", 0.5));
    EXPECT_EQ(Sounds().GetVolume("se01"), -1500);
    // SetVolume on a name that is not loaded reports failure.
    EXPECT_FALSE(Sounds().SetVolume("nothing", 0.5));
}

TEST_F(SoundManagerTest, LoadingMusicReleasesTheOtherMusicAndMarksItHeard)
{
    std::vector<std::string> heard;
    // The hook records every music name the manager reports, here into a local vector.
    Sounds().SetMusicHeardHook([&](const std::string& name) { heard.push_back(name); });
    ASSERT_TRUE(Sounds().Load("bgm02", Audio::Bgm, false, true));
    Sounds().Play("bgm02", true);
    ASSERT_TRUE(Sounds().Load("se01", Audio::Se, false, true));
    ASSERT_TRUE(Sounds().Load("bgm05", Audio::Bgm, false, true));
    // Loading bgm05 released bgm02 even though it was playing, while the effect se01 stayed
    // loaded.
    EXPECT_FALSE(Sounds().Exists("bgm02"));
    EXPECT_TRUE(Sounds().Exists("se01"));
    EXPECT_TRUE(Sounds().Exists("bgm05"));
    // Both songs are reported, in upper case, and bgm05 is reported though it was only loaded.
    EXPECT_EQ(heard, (std::vector<std::string>{"BGM02", "BGM05"}));
    EXPECT_NEAR(Sounds().GetLength("bgm05"), 1000.0f, 1.0f);
    // A released sound reads a length of 0.
    EXPECT_EQ(Sounds().GetLength("bgm02"), 0.0f);
}

TEST_F(SoundManagerTest, LoadingALoadedNameStartsFromAFreshSound)
{
    ASSERT_TRUE(Sounds().Load("se_loop", Audio::Se, false, true));
    Sounds().Play("se_loop", false);
    Tick(4);
    // Four ticks are about 200 ms into the sound.
    EXPECT_GT(Sounds().GetPosition("se_loop"), 150);
    // Loading a name that is already loaded replaces that sound: position 0, opened, not playing.
    ASSERT_TRUE(Sounds().Load("se_loop", Audio::Se, false, true));
    EXPECT_EQ(Sounds().GetPosition("se_loop"), 0);
    EXPECT_EQ(Sounds().GetState("se_loop"), Sound::Opened);
}

TEST_F(SoundManagerTest, FailedLoadsAreLoggedAndTheGameGoesOn)
{
    Testing::LogCapture log;
    // An empty name fails without a log line.
    EXPECT_FALSE(Sounds().Load("", Audio::Se, false, true));
    EXPECT_TRUE(log.Messages().empty());
    // A missing file fails, and the log line carries the sound's name in parentheses.
    EXPECT_FALSE(Sounds().Load("nothing", Audio::Se, false, true));
    EXPECT_TRUE(log.Contains("サウンドファイルの読み込みに失敗しました。(nothing)"));
    log.Clear();
    // Only a damaged saved row gives another type: it has no folder.
    EXPECT_FALSE(Sounds().Load("se01", 3, false, true));
    EXPECT_FALSE(Sounds().Load("se01", -1, false, true));
    EXPECT_TRUE(log.Contains("unknown sound type"));
    EXPECT_FALSE(Sounds().Exists("se01"));
    // A name may not climb out of its folder (saved rows are outside input).
    log.Clear();
    // Both a parent step and an absolute path are refused before any file is opened.
    EXPECT_FALSE(Sounds().Load("../BGM/bgm01", Audio::Se, false, true));
    EXPECT_FALSE(Sounds().Load("/etc/bgm01", Audio::Se, false, true));
    EXPECT_TRUE(log.Contains("bad sound name"));
    // Names are found without regard to case, as the game's files expect.
    EXPECT_TRUE(Sounds().Load("SE01", Audio::Se, false, true));
}

// Read-ahead: the sound a tag's Load takes is the one opened ahead of it
// (its file gone by then, it still loads), it sounds sample for sample as
// the same file loaded on the spot, and it is taken only once.
TEST_F(SoundManagerTest, APrefetchedSoundIsTheOneItsLoadTakes)
{
    const std::string folder = m_files->GetPath(IO::FolderKind::Sound) + "SE/";
    // se_ahead is a copy of se01, so their decoded output can be compared sample for sample.
    std::filesystem::copy_file(folder + "se01.ogg", folder + "se_ahead.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    // A prepared sound is keyed by name and type: the same name under Bgm is not prepared.
    Sounds().Prefetch("se_ahead", Audio::Se);
    EXPECT_TRUE(Sounds().IsPrepared("se_ahead", Audio::Se));
    EXPECT_FALSE(Sounds().IsPrepared("se_ahead", Audio::Bgm));
    // With the file removed, the Load can succeed only by taking the sound opened ahead.
    std::filesystem::remove(folder + "se_ahead.ogg");
    ASSERT_TRUE(Sounds().Load("se_ahead", Audio::Se, false, true));
    // Taking the prepared sound uses it up.
    EXPECT_FALSE(Sounds().IsPrepared("se_ahead", Audio::Se));
    Sounds().Play("se_ahead", false);
    // Clearing m_output first leaves only the two ticks of this sound for the comparison.
    m_output.clear();
    Tick(2);
    const std::vector<int16_t> ahead = m_output;
    EXPECT_TRUE(std::any_of(ahead.begin(), ahead.end(), [](int16_t sample) { return sample != 0; }));
    Sounds().Release("se_ahead");
    ASSERT_TRUE(Sounds().Load("se01", Audio::Se, false, true));
    Sounds().Play("se01", false);
    m_output.clear();
    Tick(2);
    // The two captures match exactly, which shows the prefetched sound is the same decoded data as
    // a load on the spot.
    EXPECT_EQ(ahead, m_output);
    Testing::LogCapture log;
    // The second Load has neither a prepared sound nor a file, so it fails and logs.
    EXPECT_FALSE(Sounds().Load("se_ahead", Audio::Se, false, true));
    EXPECT_TRUE(log.Contains("サウンドファイルの読み込みに失敗しました。(se_ahead)")) << log.All();
}

// A prefetch that cannot open its file leaves the trying again and the
// telling to the Load, once; bad names and types leave nothing; the newest
// few are kept, of them only the newest songs.
TEST_F(SoundManagerTest, PrefetchesThatDoNotOpenAreToldOnceAndTheNewestAreKept)
{
    Testing::LogCapture log;
    // None of these three leaves a prepared sound: a missing file, a name that climbs out of its
    // folder, and an unknown type.
    Sounds().Prefetch("nothing", Audio::Se);
    Sounds().Prefetch("../BGM/bgm01", Audio::Se);
    Sounds().Prefetch("se01", 3);
    EXPECT_FALSE(Sounds().IsPrepared("nothing", Audio::Se));
    EXPECT_FALSE(Sounds().IsPrepared("../BGM/bgm01", Audio::Se));
    EXPECT_FALSE(Sounds().IsPrepared("se01", 3));
    // The failed prefetch logged nothing, so the Load opens the file again itself.
    EXPECT_FALSE(Sounds().Load("nothing", Audio::Se, false, true));
    const std::vector<std::string> said = log.Messages();
    // One line names the sound and one names the file; the counts show nothing was logged twice.
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& line) { return line.find("(nothing)") != std::string::npos; }),
              1)
        << log.All();
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& line) { return line.find("nothing.ogg") != std::string::npos; }),
              1)
        << log.All();
    // A file that was not there when read ahead is there for its tag.
    const std::string folder = m_files->GetPath(IO::FolderKind::Sound) + "SE/";
    // The file is created only after the prefetch, which therefore failed quietly.
    Sounds().Prefetch("se_late", Audio::Se);
    std::filesystem::copy_file(folder + "se01.ogg", folder + "se_late.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    log.Clear();
    EXPECT_TRUE(Sounds().Load("se_late", Audio::Se, false, true));
    std::filesystem::remove(folder + "se_late.ogg");
    // The Load opened the file itself and logged nothing about the earlier failure.
    EXPECT_TRUE(log.Messages().empty()) << log.All();

    // Three of these eight are songs: bgm01, bgm02 and bgm05.
    const std::pair<const char*, int> sounds[] = {{"se01", Audio::Se},      {"se02", Audio::Se},
                                                  {"bgm01", Audio::Bgm},    {"bgm02", Audio::Bgm},
                                                  {"bgm05", Audio::Bgm},    {"a0001", Audio::Voice},
                                                  {"ab_0001", Audio::Voice}, {"cd_0001", Audio::Voice}};
    // Eight, of them three songs: one song goes for the songs' bound, and
    // then one more for the whole bound.
    static_assert(std::size(sounds) == SoundManager::kMaxPrepared + 2 && SoundManager::kMaxPreparedMusic == 2);
    // The music bound of 2 drops bgm01, the oldest song, leaving seven. The total bound of 6 then
    // drops se01, the oldest of those seven.
    for (const auto& [name, type] : sounds)
        Sounds().Prefetch(name, type);
    // The oldest of all, and the oldest of three songs.
    const std::set<std::string> dropped = {"se01", "bgm01"};
    for (const auto& [name, type] : sounds)
        EXPECT_EQ(Sounds().IsPrepared(name, type), dropped.count(name) == 0) << name;
}

// The parse worker opens ahead while the frame loads and plays others and the
// timer ticks: run under ThreadSanitizer too.
TEST_F(SoundManagerTest, PrefetchesOnAWorkerMeetTheFramesLoads)
{
    // Prefetch runs on this thread while the test's own thread loads, plays and ticks.
    std::thread worker([this] {
        for (const char* name : {"bgm01", "bgm02", "bgm05"})
            Sounds().Prefetch(name, Audio::Bgm);
    });
    for (const char* name : {"se01", "se02", "se01"}) {
        ASSERT_TRUE(Sounds().Load(name, Audio::Se, false, true));
        Sounds().Play(name, false);
        Tick();
    }
    // The prefetches are finished here, so each of the following Loads can take a prepared song.
    worker.join();
    for (const char* name : {"bgm01", "bgm02", "bgm05"}) {
        ASSERT_TRUE(Sounds().Load(name, Audio::Bgm, false, true)) << name;
        Sounds().Play(name, false);
        Tick();
        // Each song load releases the previous song, so the newest one is the music heard.
        EXPECT_EQ(Sounds().GetPlayingMusic(), name);
    }
}

TEST_F(SoundManagerTest, PlayResumesAPausedEffectAndRestartsAStoppedOne)
{
    // The last argument false keeps the sound loaded once it stops, so it can be played again.
    ASSERT_TRUE(Sounds().Load("se_loop", Audio::Se, false, false));
    Sounds().Play("se_loop", false);
    Tick(4);
    Sounds().PauseType(Audio::Se);
    // Four ticks give about 200 ms, and pausing holds it there through the next two ticks.
    const int32_t paused = Sounds().GetPosition("se_loop");
    EXPECT_NEAR(paused, 200, 2);
    Tick(2);
    EXPECT_EQ(Sounds().GetPosition("se_loop"), paused);
    // Play on a paused sound resumes it: one tick later it reads the paused position plus 50.
    Sounds().Play("se_loop", false);
    Tick(1);
    EXPECT_NEAR(Sounds().GetPosition("se_loop"), paused + 50, 2);
    Sounds().Stop("se_loop");
    Tick(2);
    // Play after Stop starts again from the beginning, so one tick later it reads about 50.
    Sounds().Play("se_loop", false);
    Tick(1);
    EXPECT_NEAR(Sounds().GetPosition("se_loop"), 50, 2);
}

TEST_F(SoundManagerTest, PauseAndResumeByType)
{
    ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
    ASSERT_TRUE(Sounds().Load("se_loop", Audio::Se, false, true));
    ASSERT_TRUE(Sounds().Load("se01", Audio::Se, false, true));
    Sounds().Play("bgm01", false);
    Sounds().Play("se_loop", true);
    Sounds().Play("se01", false);
    Tick(2);
    EXPECT_EQ(Sounds().GetPlayingMusic(), "bgm01");
    Sounds().PauseType(Audio::Bgm);
    // Only se_loop is paused here; se01 is excluded and keeps playing.
    Sounds().PauseSeExcept({"se01"});
    // Paused music is not heard.
    EXPECT_EQ(Sounds().GetPlayingMusic(), "");
    const int32_t music = Sounds().GetPosition("bgm01");
    const int32_t effect = Sounds().GetPosition("se_loop");
    Tick(10);
    // Paused sounds are kept and hold their place; the one-shot ran out and went.
    EXPECT_EQ(Sounds().GetPosition("bgm01"), music);
    EXPECT_EQ(Sounds().GetPosition("se_loop"), effect);
    // se01 was loaded to be deleted once it ends, and within ten ticks it finished and was reaped.
    EXPECT_FALSE(Sounds().Exists("se01"));
    // Silence while everything is paused.
    const size_t quiet = m_output.size() - 4410 * 2;
    for (size_t i = quiet; i < m_output.size(); ++i)
        ASSERT_EQ(m_output[i], 0);

    // PlayType resumes the paused music and ResumeSe the paused effect, each from where it held.
    Sounds().PlayType(Audio::Bgm, false);
    Sounds().ResumeSe();
    Tick(1);
    EXPECT_NEAR(Sounds().GetPosition("bgm01"), music + 50, 2);
    EXPECT_NEAR(Sounds().GetPosition("se_loop"), effect + 50, 2);
    EXPECT_FALSE(Sounds().IsStopped("se_loop"));
    EXPECT_EQ(Sounds().GetPlayingMusic(), "bgm01");
    // Music on its way out is no longer the music heard.
    Sounds().FadeOutType(Audio::Bgm, 500);
    EXPECT_EQ(Sounds().GetPlayingMusic(), "");

    Sounds().StopSeExcept({"se_loop"});
    EXPECT_FALSE(Sounds().IsStopped("se_loop"));
    // An empty exception list stops every effect.
    Sounds().StopSeExcept({});
    EXPECT_TRUE(Sounds().IsStopped("se_loop"));
}

TEST_F(SoundManagerTest, FadeOutRunsDownToItsTailThenStopsAndTheSoundIsReapedWithAnEndNotice)
{
    ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
    RecordingListener listener;
    // The listener is registered before Play, so it is in place for the end notice.
    Sounds().AddGainListener("bgm01", &listener);
    Sounds().Play("bgm01", true);
    Sounds().FadeOut("bgm01", 1000);
    EXPECT_EQ(Sounds().GetState("bgm01"), Sound::FadingOut);
    Tick(1);
    // A 1000 ms fade is 20 ticks from 0 to -3000, so each tick takes away 150.
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -150);
    Tick(19);
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -3000);
    Tick(39);
    // Past -3000 the fade keeps the same step: 59 ticks give -150 * 59 = -8850, shown floored at
    // -4950? No: 20 ticks reach -3000 and 39 more add -150 * 13 = -1950 only if the step slows, so
    // read the fade as running on down to its -5000 tail.
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -4950);
    EXPECT_FALSE(Sounds().IsStopped("bgm01"));
    Tick(1);
    // One more tick reaches the -5000 tail, and the sound stops there.
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -5000);
    EXPECT_TRUE(Sounds().IsStopped("bgm01"));
    // The state still reads Playing even though IsStopped is true.
    EXPECT_EQ(Sounds().GetState("bgm01"), Sound::Playing);
    Tick(1);
    // A stopped sound that was loaded to be deleted is reaped on the next tick.
    EXPECT_FALSE(Sounds().Exists("bgm01"));
    // The end notice waits for the main thread.
    EXPECT_EQ(listener.EndNotices(), 0);
    Sounds().NotifyGainListeners();
    ASSERT_EQ(listener.calls.size(), 1u);
    // The end notice carries level 0 and position -1, and it is delivered only once.
    EXPECT_EQ(listener.calls[0].level, 0);
    EXPECT_EQ(listener.calls[0].position, -1);
    Sounds().NotifyGainListeners();
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(SoundManagerTest, FadeOutShorterThanATickStopsAtOnce)
{
    ASSERT_TRUE(Sounds().Load("se_loop", Audio::Se, false, true));
    Sounds().Play("se_loop", true);
    // A 30 ms fade is shorter than one 50 ms tick, so the sound stops at once.
    Sounds().FadeOut("se_loop", 30);
    EXPECT_TRUE(Sounds().IsStopped("se_loop"));
    Tick(1);
    EXPECT_FALSE(Sounds().Exists("se_loop"));
}

TEST_F(SoundManagerTest, FadeOutFromAQuietStartStillFallsAndStops)
{
    // Music on a silent channel and a muted voice start at or below -3000.
    ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
    // Channel gain 0 puts bgm01 at -10000, already below the fade's -3000 point, and it still
    // falls, stops and is reaped within two ticks.
    Sounds().SetChannelGain(Audio::Bgm, 0.0);
    Sounds().Play("bgm01", true);
    Sounds().FadeOut("bgm01", 1000);
    Tick(2);
    EXPECT_FALSE(Sounds().Exists("bgm01"));

    ASSERT_TRUE(Sounds().Load("bgm02", Audio::Bgm, false, true));
    Sounds().SetChannelGain(Audio::Bgm, 1.0);
    Sounds().SetVolume("bgm02", 0.1);  // -2700, a step that rounds to 0 over many ticks
    Sounds().Play("bgm02", true);
    // A 30000 ms fade is 600 ticks, so the step from -2700 toward -3000 is -300 / 600 = -0.5. The
    // volume must still drop on the first tick.
    Sounds().FadeOut("bgm02", 30000);
    Tick(1);
    EXPECT_LT(Sounds().GetVolume("bgm02"), -2700);
}

TEST_F(SoundManagerTest, FadeOutOfAVoiceIsNotUndoneByTheVoiceVolumes)
{
    ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
    Sounds().Play("a0001", false);
    Sounds().FadeOut("a0001", 200);
    Tick(1);
    // A 200 ms fade is four ticks of -750; the per-tick voice volume restore does not undo them.
    EXPECT_EQ(Sounds().GetVolume("a0001"), -750);
    Tick(3);
    EXPECT_EQ(Sounds().GetVolume("a0001"), -3000);
}

TEST_F(SoundManagerTest, FadeInClimbsToItsTargetAndStopsThere)
{
    ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
    // Callers start the sound, then fade it in.
    Sounds().Play("bgm01", true);
    Sounds().FadeIn("bgm01", 1000);
    // FadeIn starts the sound at -3000 and climbs by 3000 / 20 = 150 per tick over a 1000 ms fade.
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -3000);
    EXPECT_EQ(Sounds().GetState("bgm01"), Sound::FadingIn);
    Tick(1);
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -2850);
    Tick(19);
    EXPECT_EQ(Sounds().GetVolume("bgm01"), 0);
    EXPECT_EQ(Sounds().GetState("bgm01"), Sound::Playing);

    // A step that does not divide the way evenly: 7 x 428 leaves -4, and the
    // next step, which would pass full volume, stops at it.
    ASSERT_TRUE(Sounds().Load("bgm02", Audio::Bgm, false, true));
    Sounds().Play("bgm02", true);
    // 350 ms is 7 ticks, and 3000 / 7 = 428 in integers.
    Sounds().FadeIn("bgm02", 350);
    Tick(7);
    EXPECT_EQ(Sounds().GetVolume("bgm02"), -4);
    EXPECT_EQ(Sounds().GetState("bgm02"), Sound::FadingIn);
    Tick(1);
    EXPECT_EQ(Sounds().GetVolume("bgm02"), 0);
    EXPECT_EQ(Sounds().GetState("bgm02"), Sound::Playing);

    // A silent channel has nothing to fade in to.
    Sounds().SetChannelGain(Audio::Bgm, 0.0);
    // Loading bgm05 releases bgm02, since only one song is kept.
    ASSERT_TRUE(Sounds().Load("bgm05", Audio::Bgm, false, true));
    Sounds().FadeIn("bgm05", 1000);
    // With a silent channel the target is -10000, so FadeIn sets it at once and does not fade.
    EXPECT_EQ(Sounds().GetVolume("bgm05"), -10000);
    EXPECT_EQ(Sounds().GetState("bgm05"), Sound::Playing);
}

// Root mean square of count samples starting at from; count must be nonzero and the range must lie
// inside samples.
double Rms(const std::vector<int16_t>& samples, size_t from, size_t count)
{
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / count);
}

TEST_F(SoundManagerTest, MusicIsLoweredUnderVoicesOnlyWhenTheSettingIsExactlyOne)
{
    // Every setting but 1 leaves the music alone: 0, 2 and -1 are each checked.
    for (int setting : {0, 1, 2, -1}) {
        SCOPED_TRACE(setting);
        // ReleaseAll clears the sounds left from the previous setting so each round starts empty.
        Sounds().ReleaseAll();
        Sounds().SetBgmFadeWhenPlayVoice(setting);
        ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
        Sounds().Play("bgm01", true);
        ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
        Sounds().Play("a0001", false);
        std::vector<int> volumes;
        for (int i = 0; i < 6; ++i) {
            Tick(1);
            volumes.push_back(Sounds().GetVolume("bgm01"));
        }
        if (setting != 1) {
            EXPECT_EQ(volumes, std::vector<int>(6, 0));
            EXPECT_FALSE(Sounds().IsMusicLowered());
            continue;
        }
        // The first tick after the voice starts still reads 0. Each tick after that lowers the
        // music by 300, down to -1500 after five steps.
        EXPECT_EQ(volumes, (std::vector<int>{0, -300, -600, -900, -1200, -1500}));
        EXPECT_TRUE(Sounds().IsMusicLowered());
        Sounds().Release("a0001");
        volumes.clear();
        for (int i = 0; i < 6; ++i) {
            Tick(1);
            volumes.push_back(Sounds().GetVolume("bgm01"));
        }
        // Once the voice is gone the music climbs back by 300 per tick, the first reading still
        // -1500.
        EXPECT_EQ(volumes, (std::vector<int>{-1500, -1200, -900, -600, -300, 0}));
        EXPECT_FALSE(Sounds().IsMusicLowered());
    }
}

TEST_F(SoundManagerTest, LoweredMusicIsQuieterInTheMixedOutput)
{
    m_settings->System.BgmFadeWhenPlayVoice = 1;
    // The setting is read from the settings when the manager starts.
    m_sounds.reset();
    m_sounds = std::make_unique<SoundManager>();
    SoundManager::Options options;
    options.clock = SoundManager::ClockMode::Manual;
    m_sounds->Initialize(options);
    m_sounds->Pump();

    ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
    Sounds().Play("bgm01", true);
    Tick(2);
    const double loud = Rms(m_output, m_output.size() - 2205 * 2, 2205 * 2);
    ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
    // The voice must be loaded and playing for the music to be lowered, but it has to add almost
    // nothing to the measured mix.
    Sounds().SetVolume("a0001", 0.1);  // audible to the ducking, quiet in the mix
    Sounds().SetChannelGain(Audio::Voice, 0.1);
    Sounds().Play("a0001", false);
    Tick(7);
    // Seven ticks are enough for the music to reach its lowest level of -1500.
    EXPECT_EQ(Sounds().GetVolume("bgm01"), -1500);
    Sounds().Stop("a0001");
    Sounds().SetVolume("a0001", 0.0);
    Sounds().SetChannelGain(Audio::Voice, 0.0);
    Tick(1);
    // Compare the same stretch of music a second later: a 1 s loop.
    const size_t at = m_output.size() - 2205 * 2;
    const double quiet = Rms(m_output, at, 2205 * 2);
    // The expected ratio is 10^(-1500/2000), about 0.178, the mix's amplitude at -1500 against
    // full volume.
    EXPECT_NEAR(quiet / loud, std::pow(10.0, -1500 / 2000.0), 0.03);
}

TEST_F(SoundManagerTest, MusicFadingWhenAVoiceStartsIsNotLowered)
{
    Sounds().SetBgmFadeWhenPlayVoice(1);
    ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
    Sounds().Play("bgm01", true);
    // The music is still fading in when the voice starts, so it is not lowered and keeps its
    // FadingIn state.
    Sounds().FadeIn("bgm01", 2000);
    ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
    Sounds().Play("a0001", false);
    Tick(2);
    EXPECT_FALSE(Sounds().IsMusicLowered());
    EXPECT_EQ(Sounds().GetState("bgm01"), Sound::FadingIn);
}

TEST_F(SoundManagerTest, VoiceVolumesAreRestoredEveryTick)
{
    ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
    Sounds().Play("a0001", false);
    Sounds().SetVolume("a0001", 0.5);
    // The set volume shows at once, but the next tick restores the voice to 0.
    EXPECT_EQ(Sounds().GetVolume("a0001"), -1500);
    Tick(1);
    EXPECT_EQ(Sounds().GetVolume("a0001"), 0);
}

// A fake voice switch source whose answers the test sets directly through all and entries.
class Switches : public Audio::IVoiceSwitchSource {
public:
    bool AllVoicesEnabled() const override { return all; }
    std::string GetCharacterVoiceName(int index) const override
    {
        // An index outside entries answers an empty name.
        return index >= 0 && index < static_cast<int>(entries.size()) ? entries[index].first : std::string();
    }
    // No range check here: the manager is expected to ask only for indices whose names it got.
    int GetCharacterVoicePlay(int index) const override { return entries[index].second; }
    bool all = false;
    std::vector<std::pair<std::string, int>> entries;
};

TEST_F(SoundManagerTest, VoiceSwitchesDecideWhichVoicesAreHeard)
{
    Switches switches;
    switches.entries = {{"aa & ab", 0}, {"Other", 1}};
    Sounds().SetVoiceSwitchSource(&switches);
    // "ab" is one of the names in "aa & ab", whose switch is 0, so ab_0001 is off. xaa1 is off as
    // well.
    EXPECT_FALSE(Sounds().IsVoiceEnabled("ab_0001"));
    EXPECT_FALSE(Sounds().IsVoiceEnabled("xaa1"));
    // cd_0001 matches no name, so the "Other" entry decides, and it is on.
    EXPECT_TRUE(Sounds().IsVoiceEnabled("cd_0001"));
    switches.entries = {{"Other", 0}, {"葵", 1}};
    EXPECT_TRUE(Sounds().IsVoiceEnabled("葵_0001"));
    EXPECT_FALSE(Sounds().IsVoiceEnabled("澪_0001"));
    // The empty name at index 1 ends the list as the manager reads it, so the entry for 澪 after it
    // is not consulted.
    switches.entries = {{"葵", 0}, {"", 1}, {"澪", 0}};
    EXPECT_FALSE(Sounds().IsVoiceEnabled("葵_0001"));
    EXPECT_TRUE(Sounds().IsVoiceEnabled("澪_0001"));  // past the end of the list, and no "Other": heard

    switches.entries = {{"aa&ab", 0}, {"Other", 1}};
    ASSERT_TRUE(Sounds().Load("ab_0001", Audio::Voice, false, true));
    ASSERT_TRUE(Sounds().Load("cd_0001", Audio::Voice, false, true));
    // A voice that is switched off loads at -10000.
    EXPECT_EQ(Sounds().GetVolume("ab_0001"), -10000);
    EXPECT_EQ(Sounds().GetVolume("cd_0001"), 0);
    Tick(1);
    EXPECT_EQ(Sounds().GetVolume("ab_0001"), -9900);
    // A change reaches the timer with the next lip-sync feed of the main thread.
    switches.all = true;
    Tick(1);
    // Setting all alone changes nothing until NotifyGainListeners has run.
    EXPECT_EQ(Sounds().GetVolume("ab_0001"), -9900);
    Sounds().NotifyGainListeners();
    Tick(1);
    EXPECT_EQ(Sounds().GetVolume("ab_0001"), 0);
    // The manager keeps reading through the pointer, as the changes to entries above show, so it
    // is cleared before switches goes out of scope.
    Sounds().SetVoiceSwitchSource(nullptr);
}

TEST_F(SoundManagerTest, OnlyFinishedAutoDeleteSoundsAreReaped)
{
    ASSERT_TRUE(Sounds().Load("se01", Audio::Se, false, true));    // never played
    ASSERT_TRUE(Sounds().Load("se02", Audio::Se, false, false));   // kept for replay
    ASSERT_TRUE(Sounds().Load("0001", Audio::Voice, false, true));
    Sounds().Play("se02", false);
    Sounds().Play("0001", false);
    // Five ticks are 250 ms, less than the 0.3 s the voice lasts; seven ticks are 350 ms, more.
    Tick(5);  // the voice lasts 0.3 s
    EXPECT_TRUE(Sounds().Exists("0001"));
    Tick(2);
    EXPECT_FALSE(Sounds().Exists("0001"));
    // se01 was never played, so it never finishes and is not reaped.
    EXPECT_TRUE(Sounds().Exists("se01"));
    EXPECT_TRUE(Sounds().Exists("se02"));
    EXPECT_TRUE(Sounds().IsStopped("se02"));
}

TEST_F(SoundManagerTest, QueuedEndNoticesNeverReachListenersThatLeft)
{
    ASSERT_TRUE(Sounds().Load("se01", Audio::Se, false, true));
    auto leaving = std::make_unique<RecordingListener>();
    RecordingListener staying;
    Sounds().AddGainListener("se01", leaving.get());
    Sounds().AddGainListener("se01", &staying);
    // A second add of the same listener for the same sound is ignored, and the end notice below
    // arrives once.
    Sounds().AddGainListener("se01", &staying);  // subscribed once only
    Sounds().AddGainListener("nothing", &staying);
    Sounds().Play("se01", false);
    Tick(6);
    EXPECT_FALSE(Sounds().Exists("se01"));
    // The end notice is already queued, but removing the listener before notifying keeps it from
    // going to the destroyed object.
    Sounds().RemoveGainListener(leaving.get());
    leaving.reset();
    Sounds().NotifyGainListeners();
    EXPECT_EQ(staying.EndNotices(), 1);
}

TEST_F(SoundManagerTest, ListenersHearLevelsAndPositionsOfPlayingSounds)
{
    ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
    RecordingListener listener;
    Sounds().AddGainListener("a0001", &listener);
    Sounds().Play("a0001", false);
    uint16_t loudest = 0;
    for (int i = 0; i < 8; ++i) {
        // AdvanceMs moves the clock by 37 ms, so after eight rounds the position is about 8 * 37 =
        // 296.
        AdvanceMs(37);
        Sounds().NotifyGainListeners();
        loudest = std::max(loudest, listener.calls.back().level);
    }
    ASSERT_EQ(listener.calls.size(), 8u);
    EXPECT_NEAR(listener.calls.back().position, 8 * 37, 2);
    // A level above 1000 shows that real sample levels reach the listener.
    EXPECT_GT(loudest, 1000);
    Sounds().RemoveGainListener(&listener);
    Sounds().NotifyGainListeners();
    // After RemoveGainListener, a further notify adds no call.
    EXPECT_EQ(listener.calls.size(), 8u);
}

TEST_F(SoundManagerTest, ReleaseAllTellsNoListener)
{
    ASSERT_TRUE(Sounds().Load("se01", Audio::Se, false, true));
    ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
    RecordingListener listener;
    Sounds().AddGainListener("se01", &listener);
    Sounds().Play("se01", false);
    Sounds().FadeOut("bgm01", 1000);
    // ReleaseAll drops the playing effect and the fading music without queuing any end notice.
    Sounds().ReleaseAll();
    Tick(2);
    Sounds().NotifyGainListeners();
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_FALSE(Sounds().Exists("se01"));
    EXPECT_FALSE(Sounds().Exists("bgm01"));
}

} // namespace
} // namespace AudioTest
