/*
 * Each test drives a mixer of its own with hand-built 16-bit PCM buffers and checks the
 * interleaved stereo that Render produces. Ramp and Constant create their buffers at the mixer's
 * output rate, so each output frame takes exactly one buffer frame and samples can be compared
 * exactly. Sizes, write offsets and positions given to a buffer are in bytes: a stereo frame is
 * four bytes and a mono frame two. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/AudioBuffer.h"
#include "platform/AudioMixer.h"
#include "tests/support/TestSupport.h"

namespace {

using Platform::AudioBuffer;
using Platform::AudioMixer;

std::vector<int16_t> Render(AudioMixer& mixer, uint32_t frames)
{
    // The output is stereo whatever the source, so it holds two samples per frame.
    std::vector<int16_t> out(frames * 2);
    mixer.Render(out.data(), frames);
    return out;
}

// A stereo buffer whose frame i holds (base + i, -(base + i)).
std::unique_ptr<AudioBuffer> Ramp(AudioMixer& mixer, uint32_t frames, int base)
{
    // The capacity of frames * 4 bytes is exactly the ramp, and Write must report all of it as
    // taken.
    auto buffer = mixer.CreateBuffer(2, mixer.OutputRate(), frames * 4);
    std::vector<int16_t> pcm(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        pcm[i * 2] = static_cast<int16_t>(base + static_cast<int>(i));
        pcm[i * 2 + 1] = static_cast<int16_t>(-(base + static_cast<int>(i)));
    }
    EXPECT_EQ(buffer->Write(0, pcm.data(), frames * 4), static_cast<long>(frames * 4));
    return buffer;
}

std::unique_ptr<AudioBuffer> Constant(AudioMixer& mixer, int channels, uint32_t frames, int16_t value)
{
    // The capacity in bytes is frames * channels * 2; for example, 1000 stereo frames take 4000
    // bytes.
    auto buffer = mixer.CreateBuffer(channels, mixer.OutputRate(), frames * channels * 2);
    std::vector<int16_t> pcm(frames * channels, value);
    buffer->Write(0, pcm.data(), static_cast<uint32_t>(pcm.size() * 2));
    return buffer;
}

TEST(AudioMixer, VolumeAndPanSetTheLevelOfEachChannel)
{
    struct Case {
        int volume, pan;
    };
    const Case cases[] = {{0, 0},     {-600, 0},  {-2000, 0},  {-10000, 0}, {0, 1000},
                          {0, -1000}, {0, 10000}, {0, -10000}, {-1500, 600}, {-300, -2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        AudioMixer mixer;
        auto buffer = Constant(mixer, 2, 1000, 20000);
        ASSERT_TRUE(buffer->SetVolume(c.volume));
        ASSERT_TRUE(buffer->SetPan(c.pan));
        ASSERT_TRUE(buffer->Play(false));
        const auto out = Render(mixer, 100);
        // Volume is read as hundredths of a decibel: the amplitude is 10^(volume/2000), so -600
        // gives about 0.501 and turns 20000 into about 10024. -10000 is expected to be exact
        // silence, not 10^-5.
        const double amplitude = c.volume == -10000 ? 0.0 : std::pow(10.0, c.volume / 2000.0);
        // A positive pan lowers only the left channel and a negative pan only the right, by the
        // same formula, and ±10000 silences that side. Pan 1000 keeps about 0.316 of the amplitude
        // on the left and all of it on the right.
        const double left = amplitude * (c.pan > 0 ? (c.pan == 10000 ? 0.0 : std::pow(10.0, -c.pan / 2000.0)) : 1.0);
        const double right = amplitude * (c.pan < 0 ? (c.pan == -10000 ? 0.0 : std::pow(10.0, c.pan / 2000.0)) : 1.0);
        // A tolerance of one sample step allows for rounding.
        EXPECT_NEAR(out[50 * 2], 20000 * left, 1.0);
        EXPECT_NEAR(out[50 * 2 + 1], 20000 * right, 1.0);
    }
}

TEST(AudioMixer, FullVolumePassesSamplesUnchangedAndSilenceIsExactlyZero)
{
    AudioMixer mixer;
    // A ramp from -150 runs through negative, zero and positive values, and at full volume and
    // centre pan each must come out exactly: the left channel rises and the right is its negation.
    auto buffer = Ramp(mixer, 300, -150);
    buffer->Play(false);
    const auto out = Render(mixer, 300);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(out[i * 2], -150 + i);
        ASSERT_EQ(out[i * 2 + 1], 150 - i);
    }
    // The one-shot has played to its end, so it is rewound before it plays again. At -10000 the
    // output must be exact zeros, not small leftovers.
    buffer->SetVolume(-10000);
    buffer->SetCurrentPosition(0);
    buffer->Play(false);
    for (int16_t s : Render(mixer, 300))
        EXPECT_EQ(s, 0);
}

TEST(AudioMixer, OutOfRangeVolumeOrPanIsRefusedAndTheOldValueKept)
{
    AudioMixer mixer;
    // Volume is accepted only from -10000 to 0 and pan only from -10000 to 10000. A refused set
    // returns false and leaves the last accepted value.
    auto buffer = Constant(mixer, 2, 10, 1);
    ASSERT_TRUE(buffer->SetVolume(-700));
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_FALSE(buffer->SetVolume(-10001));
    EXPECT_EQ(buffer->GetVolume(), -700);
    ASSERT_TRUE(buffer->SetPan(300));
    EXPECT_FALSE(buffer->SetPan(10001));
    EXPECT_FALSE(buffer->SetPan(-10001));
    EXPECT_EQ(buffer->GetPan(), 300);
}

TEST(AudioMixer, MonoIsHeardOnBothChannels)
{
    AudioMixer mixer;
    // A mono sample goes to both output channels at its full value, not halved.
    auto buffer = Constant(mixer, 1, 100, 1234);
    buffer->Play(false);
    const auto out = Render(mixer, 10);
    EXPECT_EQ(out[0], 1234);
    EXPECT_EQ(out[1], 1234);
}

TEST(AudioMixer, RefusesOtherChannelCountsAndEmptyBuffers)
{
    Testing::LogCapture log;
    AudioMixer mixer;
    // Channel counts other than one or two, zero bytes, and fewer bytes than a frame (3 is under 4
    // for stereo) each give nullptr and the logged failure.
    EXPECT_EQ(mixer.CreateBuffer(3, 44100, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(0, 44100, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(2, 44100, 0), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(2, 44100, 3), nullptr);  // less than one frame
    EXPECT_TRUE(log.Contains("AudioMixer: create buffer failed."));
    // With a cap of 1000 bytes, a 4000-byte buffer is refused and an 800-byte one is made.
    mixer.SetMaxBufferBytes(1000);
    EXPECT_EQ(mixer.CreateBuffer(2, 44100, 4000), nullptr);
    EXPECT_NE(mixer.CreateBuffer(2, 44100, 800), nullptr);
}

TEST(AudioMixer, WritesAtTheEndAreRefusedAndWritesPastItAreCut)
{
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(2, 44100, 400);
    std::vector<int16_t> pcm(200, 7);
    // A write that starts at or past the 400-byte end returns -1. One that starts at 392 with 100
    // bytes is cut to the 8 that fit, which is two frames.
    EXPECT_EQ(buffer->Write(400, pcm.data(), 8), -1);
    EXPECT_EQ(buffer->Write(1000, pcm.data(), 8), -1);
    EXPECT_EQ(buffer->Write(392, pcm.data(), 100), 8);
    buffer->SetCurrentPosition(392);
    buffer->Play(false);
    const auto out = Render(mixer, 4);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 7);
    // This is output frame 2, just after the two written frames.
    EXPECT_EQ(out[4], 0);  // played out, silent after
}

TEST(AudioMixer, PlaysOnlyWhatWasWrittenAndSilenceBeyond)
{
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(2, 44100, 400);
    std::vector<int16_t> pcm(20, 99);
    // The 360 unwritten bytes of the buffer play as zeros from frame 10 on.
    buffer->Write(0, pcm.data(), 40);  // ten frames of a hundred
    buffer->Play(false);
    const auto out = Render(mixer, 20);
    EXPECT_EQ(out[9 * 2], 99);
    EXPECT_EQ(out[10 * 2], 0);
}

TEST(AudioMixer, OneShotStopsAtItsEnd)
{
    AudioMixer mixer;
    // With base 1, frame i holds i + 1. After 60 frames the position is 240 bytes. The next render
    // plays buffer frames 60 to 99 into output 0 to 39, so output 39 is 100. The buffer then stops
    // itself and the playing count drops to zero.
    auto buffer = Ramp(mixer, 100, 1);
    buffer->Play(false);
    Render(mixer, 60);
    EXPECT_TRUE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetCurrentPosition(), 60u * 4);
    const auto out = Render(mixer, 60);
    EXPECT_EQ(out[39 * 2], 100);
    EXPECT_EQ(out[40 * 2], 0);
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(AudioMixer, StopKeepsThePosition)
{
    AudioMixer mixer;
    auto buffer = Ramp(mixer, 100, 1);
    // Stop before Play is harmless. Stopping after 30 frames leaves the position at 120 bytes, and
    // playing again resumes with the 31st frame, whose value is 31.
    buffer->Stop();
    EXPECT_FALSE(buffer->IsPlaying());
    buffer->Play(false);
    Render(mixer, 30);
    buffer->Stop();
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetCurrentPosition(), 30u * 4);
    buffer->Play(false);
    EXPECT_EQ(Render(mixer, 1)[0], 31);
}

TEST(AudioMixer, LoopingWrapsWithoutAGap)
{
    AudioMixer mixer;
    auto buffer = Ramp(mixer, 50, 1);
    buffer->Play(true);
    // 160 frames of a 50-frame loop wrap three times. Frame i must be 1 + i % 50, so frame 50 is 1
    // again, with no silent frame at the seam.
    const auto out = Render(mixer, 160);
    for (int i = 0; i < 160; ++i)
        ASSERT_EQ(out[i * 2], 1 + i % 50) << i;
    EXPECT_TRUE(buffer->IsPlaying());
}

TEST(AudioMixer, FollowUpStartsSampleExactWithTheLeadersGains)
{
    AudioMixer mixer;
    // The intro holds 1000 to 1069 and the loop 5000 to 5029. Output frame 70 must already be
    // 5000, and frame 199 is 5000 + 129 % 30 = 5009. The loop was never played itself, yet it
    // loops and takes on the intro's pan of -10000.
    auto intro = Ramp(mixer, 70, 1000);
    auto loop = Ramp(mixer, 30, 5000);
    intro->SetFollowUp(loop.get());
    intro->SetPan(-10000);  // right channel silent, left at full level
    intro->Play(false);
    const auto out = Render(mixer, 200);  // the hand-over falls inside one block
    for (int i = 0; i < 200; ++i) {
        const int expected = i < 70 ? 1000 + i : 5000 + (i - 70) % 30;
        ASSERT_EQ(out[i * 2], expected) << i;
        ASSERT_EQ(out[i * 2 + 1], 0) << i;
    }
    EXPECT_TRUE(intro->HandedOver());
    EXPECT_FALSE(intro->IsPlaying());
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_TRUE(loop->IsLooping());
    EXPECT_EQ(loop->GetPan(), -10000);
}

TEST(AudioMixer, FollowUpStaysSilentAfterAStopBeforeTheEnd)
{
    AudioMixer mixer;
    auto intro = Ramp(mixer, 70, 1000);
    auto loop = Ramp(mixer, 30, 5000);
    intro->SetFollowUp(loop.get());
    intro->Play(false);
    // Stopping the intro at frame 20 of 70 must not start the loop. The link stays set, so
    // replaying from 0 hands over at output frame 70.
    Render(mixer, 20);
    intro->Stop();
    Render(mixer, 200);
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_FALSE(intro->HandedOver());
    // Still armed: playing the intro again hands over at its end.
    intro->SetCurrentPosition(0);
    intro->Play(false);
    const auto out = Render(mixer, 80);
    EXPECT_EQ(out[70 * 2], 5000);
}

TEST(AudioMixer, FollowUpDestroyedFirstDisarmsTheLeader)
{
    AudioMixer mixer;
    auto intro = Ramp(mixer, 10, 1);
    auto loop = Ramp(mixer, 10, 100);
    intro->SetFollowUp(loop.get());
    // Destroying the follow-up clears the leader's link. The intro plays its 10 frames and then
    // silence, without handing over.
    loop.reset();
    intro->Play(false);
    const auto out = Render(mixer, 20);
    EXPECT_EQ(out[10 * 2], 0);
    EXPECT_FALSE(intro->HandedOver());
}

TEST(AudioMixer, GainChangesRampInsteadOfJumping)
{
    AudioMixer mixer;
    auto buffer = Constant(mixer, 2, 44100, 20000);
    buffer->Play(true);
    Render(mixer, 100);
    // The buffer is mid-play at full volume when the volume drops to silence. With at most 200 (1%
    // of 20000) per frame, falling from 20000 to 0 takes at least 100 frames, and output frame 199
    // must already be zero.
    buffer->SetVolume(-10000);
    const auto out = Render(mixer, 400);
    // No step: each sample moves by a small part of the whole change.
    EXPECT_GT(out[0], 19000);
    for (int i = 1; i < 400; ++i)
        ASSERT_LE(std::abs(out[i * 2] - out[(i - 1) * 2]), 200) << i;
    // And the ramp is short: silent within about 4 ms.
    EXPECT_EQ(out[199 * 2], 0);
}

TEST(AudioMixer, OtherRatesAreResampledAndPositionsStayInTheBuffersOwnBytes)
{
    // At a 44.1 kHz output, each frame of the 22.05 kHz buffer lasts two output frames. 22050
    // output frames use about 11025 buffer frames, which is 22050 bytes, equal to frames; hence
    // the position is compared with frames, within 4.
    AudioMixer mixer(44100);
    const uint32_t frames = 22050;  // half a second at 22.05 kHz
    auto buffer = mixer.CreateBuffer(1, 22050, frames * 2);
    ASSERT_NE(buffer, nullptr);
    std::vector<int16_t> pcm(frames, 8000);
    // Written in decoder-sized pieces.
    for (uint32_t at = 0; at < frames * 2; at += 10240)
        buffer->Write(at, reinterpret_cast<const char*>(pcm.data()) + at, std::min<uint32_t>(10240, frames * 2 - at));
    buffer->Play(false);
    const auto out = Render(mixer, 22050);  // a quarter of a second of output
    // A constant 8000 must come out within 1% after resampling.
    EXPECT_NEAR(out[10000 * 2], 8000, 80);
    EXPECT_NEAR(static_cast<double>(buffer->GetCurrentPosition()), frames, 4.0);  // half the bytes
    // Another 22060 frames covers the remaining quarter second and a little more, so the buffer
    // has reached its end and stopped.
    Render(mixer, 22060);
    EXPECT_FALSE(buffer->IsPlaying());
}

TEST(AudioMixer, LevelIsTheMeanAbsoluteSampleAtTheCursor)
{
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(2, 44100, 16);
    const int16_t pcm[] = {100, -300, -32768, -32768, 0, 0, 5, 5};
    buffer->Write(0, pcm, sizeof pcm);
    // The level is the mean absolute value of the two samples in the frame at the cursor: (100 +
    // 300) / 2 = 200. At byte 4 the frame (-32768, -32768) gives 32768, one above the int16
    // maximum, so the level is not limited to int16.
    EXPECT_EQ(buffer->GetLevel(), 200);
    buffer->SetCurrentPosition(4);
    EXPECT_EQ(buffer->GetLevel(), 32768);
}

} // namespace

namespace {

TEST(AudioMixer, AGapLeftByAWriteFurtherOnPlaysAsSilence)
{
    Platform::AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(2, 44100, 400);
    const int16_t first[] = {11, 11, 12};  // a frame and a half
    const int16_t rest[] = {12, 13, 13};
    buffer->Write(0, first, sizeof first);
    // The second write starts at byte 6, mid-frame, so frame 1 is (12, 12), joined from both
    // writes.
    buffer->Write(sizeof first, rest, sizeof rest);
    const int16_t late[] = {50, 50};
    // This write lands at frame 40, leaving frames 3 to 39 unwritten. Those play as zeros, playing
    // goes on through frame 40, and frame 41, past all written data, is silent.
    buffer->Write(40 * 4, late, sizeof late);
    buffer->Play(false);
    std::vector<int16_t> out(50 * 2);
    mixer.Render(out.data(), 50);
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[2], 12);
    EXPECT_EQ(out[3], 12);
    EXPECT_EQ(out[4], 13);
    for (int f = 3; f < 40; ++f)
        ASSERT_EQ(out[f * 2], 0) << f;
    EXPECT_EQ(out[40 * 2], 50);
    EXPECT_EQ(out[41 * 2], 0);
}

} // namespace
