// Looping music at any sample rate: the intro hands over to the loop part,
// and the loop part wraps, without a gap or a misplaced sample at the mixer's
// rate; a stop or pause timed around the hand-over leaves nothing playing; and
// a song that hands over while the timer looks at it is not taken for stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "data/FileManager.h"
#include "platform/AudioMixer.h"
#include "platform/Resampler.h"
#include "tests/audio/AudioFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using Audio::Sound;

constexpr int kOutputRate = 44100;

Platform::VorbisEncoder::Comments LoopComments(int start, int length)
{
    return {{"LOOPSTART", std::to_string(start)}, {"LOOPLENGTH", std::to_string(length)}};
}

// The whole decoded file resampled in one piece: what a continuous stream
// at the output rate holds.
std::vector<int16_t> ContinuousReference(const std::string& path, int channels, int rate)
{
    const std::vector<int16_t> decoded = AudioTest::DecodeAll(path);
    if (rate == kOutputRate)
        return decoded;
    Platform::Resampler resampler(channels, rate, kOutputRate);
    std::vector<int16_t> out;
    resampler.Convert(decoded.data(), static_cast<uint32_t>(decoded.size() / channels), out);
    resampler.Flush(out);
    EXPECT_EQ(out.size() / channels, Platform::Resampler::ConvertedFrames(decoded.size() / channels, rate, kOutputRate));
    return out;
}

TEST(LoopSeam, IntroAndLoopJoinExactlyAtEveryRate)
{
    Testing::TempDir dir;
    for (int rate : {22050, 32000, 44100, 48000}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
            // An intro of 0.3 s and a loop of 0.4 s inside a 1 s file: the
            // stream goes on past the loop's end, as real music does.
            const int loopStart = rate * 3 / 10, loopLength = rate * 4 / 10;
            const std::string path =
                dir.Write("loop" + std::to_string(rate) + "_" + std::to_string(channels) + ".ogg",
                          AudioTest::AsString(AudioTest::MakeOgg(channels, rate, rate, LoopComments(loopStart, loopLength))))
                    .string();
            const std::vector<int16_t> reference = ContinuousReference(path, channels, rate);
            const uint64_t startOut = Platform::Resampler::ConvertedFrames(loopStart, rate, kOutputRate);
            const uint64_t endOut = Platform::Resampler::ConvertedFrames(loopStart + loopLength, rate, kOutputRate);
            ASSERT_GE(reference.size() / channels, endOut);

            Platform::AudioMixer mixer(kOutputRate);
            Sound sound(Audio::Bgm);
            ASSERT_TRUE(sound.OpenFile(mixer, path, false));
            EXPECT_EQ(sound.GetSampleRate(), rate);
            EXPECT_EQ(sound.GetLoopStart(), startOut * channels * 2);
            EXPECT_EQ(sound.GetLoopEnd(), endOut * channels * 2);
            sound.WaitUntilDecoded();
            sound.Play(true);
            const uint64_t loopOut = endOut - startOut;
            const uint64_t frames = startOut + loopOut * 2 + 500;  // the hand-over and two wraps
            std::vector<int16_t> out(frames * 2);
            mixer.Render(out.data(), static_cast<uint32_t>(frames));
            int wrong = 0;
            for (uint64_t f = 0; f < frames; ++f) {
                const uint64_t source = f < startOut ? f : startOut + (f - startOut) % loopOut;
                for (int c = 0; c < 2; ++c) {
                    const int expected = reference[source * channels + (channels == 2 ? c : 0)];
                    if (out[f * 2 + c] != expected && wrong++ < 3)
                        ADD_FAILURE() << "frame " << f << " channel " << c << ": " << out[f * 2 + c] << " expected "
                                      << expected << " (loop from " << startOut << " to " << endOut << ")";
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_FALSE(sound.IsStopped());
        }
    }
}

// The audio callback runs on its own thread; stops and pauses from the main
// thread land before, on and after the intro's end.
TEST(LoopSeam, StopOrPauseAroundTheHandOverLeavesNothingPlaying)
{
    Testing::TempDir dir;
    const std::string path =
        dir.Write("short.ogg", AudioTest::AsString(AudioTest::MakeOgg(1, kOutputRate, 4000, LoopComments(1024, 2048))))
            .string();
    Platform::AudioMixer mixer(kOutputRate);
    std::atomic<bool> done{false};
    std::atomic<uint64_t> blocks{0};
    std::thread callback([&] {
        std::vector<int16_t> out(32 * 2);
        while (!done.load()) {
            mixer.Render(out.data(), 32);
            blocks.fetch_add(1);
        }
    });
    int playingAfterStop = 0;
    for (int round = 0; round < 120; ++round) {
        Sound sound(Audio::Bgm);
        ASSERT_TRUE(sound.OpenFile(mixer, path, false));
        const uint64_t from = blocks.load();
        sound.Play(true);
        // The intro lasts 32 blocks: stop from a little before to a little after.
        const uint64_t at = from + 28 + static_cast<uint64_t>(round % 9);
        while (blocks.load() < at)
            std::this_thread::yield();
        if (round % 2 == 0)
            sound.Stop();
        else
            sound.Pause();
        EXPECT_TRUE(sound.IsStopped());
        // Two more callbacks: whatever was playing would still be listed.
        const uint64_t after = blocks.load() + 2;
        while (blocks.load() < after)
            std::this_thread::yield();
        playingAfterStop += mixer.PlayingCount() != 0;
        EXPECT_FALSE(sound.IsStopped() && mixer.PlayingCount() != 0) << "round " << round;
    }
    done.store(true);
    callback.join();
    EXPECT_EQ(playingAfterStop, 0);
}

// The timer's look at a song, held just before its first read (whether the
// intro plays; the second is whether it handed over) while the mixer ends the
// intro and starts the loop part: the song plays throughout, so it is not
// reaped, and its loop goes on from the sample the hand-over reached. Read
// the other way round, the look would find the intro neither playing nor
// handed over.
TEST(LoopSeam, ASongThatHandsOverWhileTheTimerLooksIsNotReaped)
{
    Testing::TempDir dir;
    const std::string path =
        dir.Write("Resource/Sound/BGM/song.ogg",
                  AudioTest::AsString(AudioTest::MakeOgg(2, kOutputRate, 8000, LoopComments(4000, 3000))))
            .string();
    const std::vector<int16_t> reference = AudioTest::DecodeAll(path);
    IO::FileManager files(dir.Str());
    Audio::SoundManager sounds;
    Audio::SoundManager::Options options;
    options.clock = Audio::SoundManager::ClockMode::Manual;
    sounds.Initialize(options);
    ASSERT_TRUE(sounds.Load("song", Audio::Bgm, false, true));
    sounds.Play("song", true);
    Platform::AudioMixer& mixer = *sounds.GetMixer();
    std::vector<int16_t> out(3900 * 2);
    mixer.Render(out.data(), 3900);  // the intro has 100 frames to go

    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    {
        const AudioTest::TestPointHook hook(AudioTest::TestPointHook::Point::BeforePlayingFlag, [&] {
            if (held.exchange(true))
                return;
            held.notify_all();
            released.wait(false);
        });
        std::thread timer([&] { sounds.TimerProc(); });
        held.wait(false);
        mixer.Render(out.data(), 400);  // the hand-over, between the timer's reads
        released.store(true);
        released.notify_all();
        timer.join();
    }
    EXPECT_TRUE(sounds.Exists("song")) << "the song was reaped as it handed over";
    EXPECT_FALSE(sounds.IsStopped("song"));
    EXPECT_EQ(sounds.GetPlayingMusic(), "song");
    sounds.TimerProc();
    mixer.Render(out.data(), 3000);
    for (uint32_t f = 0; f < 3000; ++f)
        ASSERT_EQ(out[f * 2], reference[(4000 + (300 + f) % 3000) * 2]) << f;
}

} // namespace
