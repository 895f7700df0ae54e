#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "audio/SoundTimer.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "platform/AudioMixer.h"
#include "platform/Clock.h"
#include "platform/ThreadPriority.h"
#include "tests/audio/AudioFixtures.h"
#include "tests/audio/SoundManagerFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Audio::Sound;

constexpr int kSongRate = 44100;
constexpr int kSongFrames = kSongRate * 2;  // long enough for a decoding thread

// Holds the first decoding thread that reaches it in the middle of a
// hand-over (its block filled in, not yet published) until released. Every
// later hand-over passes. Should a caller wait for the held decoder, a
// watchdog releases it after a minute so the test fails instead of hanging;
// HeldThroughout then says so.
class HeldDecoder {
public:
    HeldDecoder() = default;
    ~HeldDecoder()
    {
        Release();
        if (m_watchdog.joinable())
            m_watchdog.join();
    }
    HeldDecoder(const HeldDecoder&) = delete;
    HeldDecoder& operator=(const HeldDecoder&) = delete;

    // Returns once a decoder is held, and starts the watchdog.
    void WaitUntilHeld()
    {
        m_held.wait(false);
        m_watchdog = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_for(lock, std::chrono::minutes(1), [this] { return m_released; }))
                m_timedOut.store(true);
            lock.unlock();
            Open();
        });
    }
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
        Open();
    }
    bool HeldThroughout() const { return !m_timedOut.load(); }

private:
    void Open()
    {
        m_open.store(true);
        m_open.notify_all();
    }

    std::atomic<bool> m_taken{false};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_timedOut{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    std::thread m_watchdog;
    const AudioTest::TestPointHook m_hook{AudioTest::TestPointHook::Point::BlockFilled, [this] {
                                              if (m_taken.exchange(true))
                                                  return;
                                              m_held.store(true);
                                              m_held.notify_all();
                                              m_open.wait(false);
                                          }};
};

// A game folder with a two-second song and a short voice.
class DecoderHandOver : public testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetClockSource(&Testing::ManualClock::Read);
        m_dir.Write("Resource/Sound/BGM/song.ogg", AudioTest::AsString(AudioTest::MakeOgg(2, kSongRate, kSongFrames)));
        m_dir.Write("Resource/Voice01/a0001.ogg", AudioTest::AsString(AudioTest::MakeOgg(1, 22050, 6615)));
        m_files = std::make_unique<IO::FileManager>(m_dir.Str());
        m_settings = std::make_unique<Setting::SettingManager>();
    }
    void TearDown() override
    {
        m_files.reset();
        m_settings.reset();
        Platform::SetClockSource(nullptr);
    }
    std::string SongPath() const { return (m_dir.Path() / "Resource/Sound/BGM/song.ogg").string(); }

    Testing::TempDir m_dir;
    std::unique_ptr<IO::FileManager> m_files;
    std::unique_ptr<Setting::SettingManager> m_settings;
};

// With the song's decoder held half way through handing a block over, every
// call the frame makes and the timer's ticks (reaping, slides, voice volumes,
// music lowered under a voice) return, and the song's position is where the
// published samples end, never inside the block being handed over.
TEST_F(DecoderHandOver, FrameCallsAndTimerTicksNeverWaitForAHeldDecoder)
{
    HeldDecoder held;
    Audio::SoundManager sounds;
    Audio::SoundManager::Options options;
    options.clock = Audio::SoundManager::ClockMode::Manual;
    sounds.Initialize(options);
    sounds.SetBgmFadeWhenPlayVoice(1);
    AudioTest::RecordingListener listener;

    ASSERT_TRUE(sounds.Load("song", Audio::Bgm, false, true));
    held.WaitUntilHeld();
    const uint32_t published = sounds.GetDecodedPosition("song");
    EXPECT_GE(published, Sound::kPrefillMs);
    EXPECT_FALSE(sounds.IsDecoded("song"));

    sounds.Play("song", true);
    sounds.AddGainListener("song", &listener);
    ASSERT_TRUE(sounds.Load("a0001", Audio::Voice, false, true));
    sounds.Play("a0001", false);
    sounds.TimerProc();
    EXPECT_TRUE(sounds.IsMusicLowered()) << "the voice lowers the music";
    // Past the published part: the song waits at its end for the decoder,
    // and the voice plays to its end.
    std::vector<int16_t> out(static_cast<size_t>(kSongRate) * 2);
    sounds.GetMixer()->Render(out.data(), kSongRate);
    for (int tick = 0; tick < 12; ++tick) {
        sounds.TimerProc();
        sounds.NotifyGainListeners();
        EXPECT_EQ(sounds.GetPosition("song"), static_cast<int32_t>(published));
        EXPECT_FALSE(sounds.IsStopped("song"));
        EXPECT_EQ(sounds.GetPlayingMusic(), "song");
    }
    EXPECT_FALSE(sounds.Exists("a0001")) << "the voice played to its end and was reaped";
    EXPECT_FALSE(sounds.IsMusicLowered()) << "the music came back after the voice";
    EXPECT_EQ(sounds.GetVolume("song"), 0);
    EXPECT_TRUE(sounds.Exists("song")) << "a song waiting for its decoder is not reaped";
    ASSERT_FALSE(listener.calls.empty());
    EXPECT_EQ(listener.calls.back().position, static_cast<int32_t>(published));
    sounds.SetChannelGain(Audio::Bgm, 0.5);
    EXPECT_EQ(sounds.GetVolume("song"), -1500);
    sounds.FadeOut("song", 100);
    sounds.TimerProc();
    EXPECT_EQ(sounds.GetState("song"), Sound::FadingOut);
    EXPECT_LT(sounds.GetVolume("song"), -1500);
    sounds.PauseType(Audio::Bgm);
    EXPECT_TRUE(sounds.IsStopped("song"));
    EXPECT_TRUE(held.HeldThroughout()) << "a call waited for the held decoder";
    held.Release();
}

// A decoder held in the middle of a hand-over while playback reaches it: the
// mixer plays exactly the published samples, then holds the song where they
// end (silent, not finished) instead of running on through a gap; once the
// decoder is let go the song goes on from that very sample, and the wait is
// logged.
TEST_F(DecoderHandOver, PlaybackThatCatchesUpWaitsForTheDecoderAndGoesOnWithoutAGap)
{
    const std::vector<int16_t> reference = AudioTest::DecodeAll(SongPath());
    ASSERT_EQ(reference.size(), static_cast<size_t>(kSongFrames) * 2);
    Testing::LogCapture log;
    HeldDecoder held;
    Platform::AudioMixer mixer(kSongRate);
    Sound sound(Audio::Bgm);
    ASSERT_TRUE(sound.OpenFile(mixer, SongPath(), false));
    ASSERT_TRUE(sound.HasDecoderThread());
    held.WaitUntilHeld();
    sound.Play(false);

    const uint32_t first = kSongRate * 3 / 2;
    std::vector<int16_t> out(static_cast<size_t>(first) * 2);
    mixer.Render(out.data(), first);
    size_t heard = 0;  // frames played as decoded before the wait
    while (heard < first && out[heard * 2] == reference[heard * 2] && out[heard * 2 + 1] == reference[heard * 2 + 1])
        ++heard;
    EXPECT_GE(heard * 1000 / kSongRate, Sound::kPrefillMs);
    ASSERT_LT(heard, first) << "the held block was played";
    for (size_t i = heard * 2; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "unpublished samples were played at frame " << i / 2;
    EXPECT_EQ(sound.GetPosition(), static_cast<int32_t>(heard * 4 / (kSongRate * 4 / 1000)));
    EXPECT_FALSE(sound.IsStopped());
    EXPECT_TRUE(held.HeldThroughout());

    held.Release();
    sound.WaitUntilDecoded();
    const size_t rest = kSongFrames - heard;
    std::vector<int16_t> after((rest + 1000) * 2);
    mixer.Render(after.data(), static_cast<uint32_t>(rest + 1000));
    for (size_t f = 0; f < rest; ++f) {
        ASSERT_EQ(after[f * 2], reference[(heard + f) * 2]) << "frame " << heard + f;
        ASSERT_EQ(after[f * 2 + 1], reference[(heard + f) * 2 + 1]) << "frame " << heard + f;
    }
    EXPECT_TRUE(sound.IsStopped());
    EXPECT_TRUE(log.Contains("Sound: playback waited")) << log.All();
}

// The threads a frame waits for run favoured, above other programs and below
// the drawing, where raising priorities is allowed: a song's decoder (a Load
// that replaces the song joins it) and the sound timer (its tick holds the
// lock the frame's sound calls take).
TEST_F(DecoderHandOver, TheDecoderAndTheTimerRunFavoured)
{
    std::string whyNot;
    bool allowed = false;
    std::thread probe([&] { allowed = Platform::FavourFrameWork(Platform::FrameWork::Serving, &whyNot); });
    probe.join();
    if (!allowed)
        GTEST_SKIP() << "raising a priority is not allowed here: " << whyNot;

    std::mutex mutex;
    std::vector<int> decoderNices;
    {
        const AudioTest::TestPointHook hook(AudioTest::TestPointHook::Point::BlockFilled, [&] {
            std::lock_guard lock(mutex);
            decoderNices.push_back(Platform::CurrentThreadNice());
        });
        Audio::SoundManager sounds;
        Audio::SoundManager::Options options;
        options.clock = Audio::SoundManager::ClockMode::Manual;
        sounds.Initialize(options);
        ASSERT_TRUE(sounds.Load("song", Audio::Bgm, false, true));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!sounds.IsDecoded("song") && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        EXPECT_TRUE(sounds.IsDecoded("song"));
    }
    ASSERT_FALSE(decoderNices.empty());
    EXPECT_EQ(decoderNices, std::vector<int>(decoderNices.size(), Platform::kServingNice));

    std::atomic<int> tickNice{99};
    Audio::SoundTimer timer;
    timer.Start(std::chrono::milliseconds(1), [&] { tickNice = Platform::CurrentThreadNice(); });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tickNice.load() == 99 && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    timer.Stop();
    EXPECT_EQ(tickNice.load(), Platform::kServingNice);
}

} // namespace
