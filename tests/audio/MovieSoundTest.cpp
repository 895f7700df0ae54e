// A movie's sound timeline on the mixer: any length plays, stretches land at
// their timestamps, and what lies outside the timeline is dropped, logged
// once, without ever racing the mixer's reads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/MovieSoundTimeline.h"
#include "tests/support/TestSupport.h"

namespace {

using Platform::MovieSoundTimeline;

// A low output rate keeps minutes of sound small.
constexpr int kRate = 1000;

// Stereo frames whose value tells where they came from.
std::vector<int16_t> Frames(int64_t first, uint32_t count, int16_t mark = 0)
{
    std::vector<int16_t> out(static_cast<size_t>(count) * 2);
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t v = mark != 0 ? mark : static_cast<int16_t>((first + i) % 30000 + 1);
        out[i * 2] = v;
        out[i * 2 + 1] = static_cast<int16_t>(-v);
    }
    return out;
}

// A mixer nobody else pulls, and a timeline on it started and playing.
class MovieSound : public testing::Test {
protected:
    MovieSoundTimeline& Start(const char* name, double base)
    {
        sound = std::make_unique<MovieSoundTimeline>(mixer, name);
        EXPECT_TRUE(sound->Begin(base, 0));
        sound->Play();
        return *sound;
    }

    std::vector<int16_t> Render(uint32_t frames)
    {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        mixer.Render(out.data(), frames);
        return out;
    }

    Testing::LogCapture log;
    Platform::AudioMixer mixer{kRate};
    std::unique_ptr<MovieSoundTimeline> sound;
};

// A stream with no stated length, longer than any fixed room for its sound:
// every frame plays, in order, however far in.
TEST_F(MovieSound, SoundOfAnyLengthPlaysToItsEnd)
{
    MovieSoundTimeline& sound = Start("long.dat", 0.0);
    constexpr uint32_t kChunk = 250;
    constexpr int64_t kTotal = 200 * kRate;  // 200 s
    int64_t written = 0, played = 0, wrong = 0;
    while (played < kTotal) {
        // The decoder runs a second ahead; only the first stretch has a time.
        while (written < played + kRate && written < kTotal) {
            const auto frames = Frames(written, kChunk);
            sound.WriteSamples(written == 0 ? 0.0 : NAN, frames.data(), kChunk);
            written += kChunk;
        }
        const auto out = Render(kChunk);
        const auto expected = Frames(played, kChunk);
        for (size_t i = 0; i < out.size(); ++i)
            wrong += out[i] != expected[i];
        played += kChunk;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(sound.PlayedFrames(), static_cast<uint64_t>(kTotal));
    EXPECT_DOUBLE_EQ(sound.PlayedTime(), 200.0);
}

TEST_F(MovieSound, StretchesOutsideTheTimelineAreDroppedAndLoggedOnce)
{
    // The timeline starts at movie time 2 s (a sought position).
    MovieSoundTimeline& sound = Start("odd.dat", 2.0);
    // Sound from before the sought position is not heard, and is no fault.
    const auto early = Frames(0, 1500, 7);
    sound.WriteSamples(0.5, early.data(), 1500);
    const auto first = Frames(0, 1000);
    sound.WriteSamples(2.0, first.data(), 1000);
    EXPECT_EQ(log.Messages().size(), 0u);
    auto out = Render(500);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[999], -500);

    // Behind the played mark (2.5 s): too late to be heard.
    const auto late = Frames(0, 100, 9);
    sound.WriteSamples(2.1, late.data(), 100);
    // Absurd timestamps, and one past what the ring holds.
    for (double t : {1e300, -1e300, std::numeric_limits<double>::infinity(), 1e12, 2.5 + 10.5}) {
        const auto far = Frames(0, 100, 11);
        sound.WriteSamples(t, far.data(), 100);
    }
    out = Render(600);
    for (size_t i = 0; i < 500; ++i)
        ASSERT_EQ(out[i * 2], static_cast<int16_t>(501 + i)) << i;
    for (size_t i = 500; i < 600; ++i)
        ASSERT_EQ(out[i * 2], 0) << i;  // nothing was written there
    int logged = 0;
    for (const std::string& line : log.Messages())
        logged += line.find("Movie: sound outside its timeline dropped.(odd.dat)") != std::string::npos;
    EXPECT_EQ(logged, 1);

    // A stretch that reaches back past the mark keeps its part still ahead.
    const auto straddling = Frames(0, 200, 13);
    sound.WriteSamples(2.0 + 1.05, straddling.data(), 200);  // 3.05 .. 3.25, played up to 3.1
    out = Render(200);
    EXPECT_EQ(out[0], 13);
    EXPECT_EQ(out[149 * 2], 13);
    EXPECT_EQ(out[150 * 2], 0);
    sound.End();
    EXPECT_FALSE(sound.IsActive());
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

// The decoder writes, sometimes with timestamps going back, while the audio
// callback plays: every write the mixer reads is under its lock.
TEST_F(MovieSound, WritesRaceNothingWhileTheMixerPlays)
{
    MovieSoundTimeline& sound = Start("race.dat", 0.0);
    std::atomic<bool> done{false};
    std::thread callback([&] {
        std::vector<int16_t> out(64 * 2);
        while (!done.load())
            mixer.Render(out.data(), 64);
    });
    const auto frames = Frames(0, 100);
    // Until the mixer has played 20 s of it (it runs faster than real time).
    for (int i = 0; sound.PlayedFrames() < 20 * kRate && i < 10000000; ++i) {
        const double played = sound.PlayedTime();
        // Mostly just ahead of the cursor, every fifth stretch back over it.
        const double at = i % 5 == 0 ? played - 0.05 : played + 0.01;
        sound.WriteSamples(at, frames.data(), 100);
    }
    done.store(true);
    callback.join();
    EXPECT_GE(sound.PlayedFrames(), 20u * kRate);
    sound.End();
}

} // namespace
