#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <ogg/ogg.h>

#include "audio/OggMemoryFileMediator.h"
#include "audio/Sound.h"
#include "platform/AudioMixer.h"
#include "tests/audio/AudioFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using Audio::Sound;
using AudioTest::MakeOgg;

constexpr int kRate = 44100;

class SoundTest : public testing::Test {
protected:
    std::string WriteOgg(const std::string& name, int channels, int frames,
                         const Platform::VorbisEncoder::Comments& comments = {}, int rate = kRate)
    {
        return m_dir.Write(name, AudioTest::AsString(MakeOgg(channels, rate, frames, comments))).string();
    }

    static Platform::VorbisEncoder::Comments Loop(const std::string& start, const std::string& length)
    {
        Platform::VorbisEncoder::Comments comments;
        if (!start.empty())
            comments.push_back({"LOOPSTART", start});
        if (!length.empty())
            comments.push_back({"LOOPLENGTH", length});
        return comments;
    }

    std::vector<int16_t> Render(uint32_t frames)
    {
        std::vector<int16_t> out(frames * 2);
        m_mixer.Render(out.data(), frames);
        return out;
    }

    static void WaitDecoded(Sound& sound)
    {
        sound.WaitUntilDecoded();
        ASSERT_TRUE(sound.IsDecodingFinished());
    }

    Testing::TempDir m_dir;
    Platform::AudioMixer m_mixer{kRate};
};

TEST_F(SoundTest, FileWithoutCommentsIsOneBufferOfEveryDecodedSample)
{
    const std::string path = WriteOgg("plain.ogg", 2, 30000);
    const auto reference = AudioTest::DecodeAll(path);
    Sound sound(Audio::Se);
    ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
    EXPECT_EQ(sound.GetState(), Sound::Opened);
    EXPECT_FALSE(sound.HasLoopPart());
    // Sized from the sample count, not the rounded duration: nothing is cut.
    EXPECT_EQ(sound.GetCurrentBufferSize(), reference.size() * 2);
    EXPECT_NEAR(sound.GetLength(), 30000 * 1000.0 / kRate, 1.0);
    // A file shorter than a second is decoded at once.
    EXPECT_FALSE(sound.HasDecoderThread());

    sound.Play(false);
    EXPECT_FALSE(sound.IsStopped());
    const auto out = Render(30000 + 100);
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(out[i], reference[i]) << i;
    EXPECT_TRUE(sound.IsStopped());
}

TEST_F(SoundTest, LoopIsSampleExactAtLoopStartAndLoopLength)
{
    const std::string path = WriteOgg("loop.ogg", 2, 44100 * 3, Loop("44100", "88200"));
    const auto reference = AudioTest::DecodeAll(path);
    Sound sound(Audio::Bgm);
    ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
    EXPECT_EQ(sound.GetLoopStart(), 44100u * 4);
    EXPECT_EQ(sound.GetLoopEnd(), (44100u + 88200u) * 4);
    EXPECT_EQ(sound.GetCurrentBufferSize(), 44100u * 4);  // the intro
    EXPECT_TRUE(sound.HasDecoderThread());
    WaitDecoded(sound);

    sound.Play(false);  // with loop points the loop part loops whatever was asked
    const uint32_t frames = 44100 + 88200 * 2 + 1000;
    const auto out = Render(frames);
    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t source = f < 44100 ? f : 44100 + (f - 44100) % 88200;
        ASSERT_EQ(out[f * 2], reference[source * 2]) << f;
        ASSERT_EQ(out[f * 2 + 1], reference[source * 2 + 1]) << f;
    }
    EXPECT_FALSE(sound.IsStopped());
    EXPECT_EQ(sound.GetCurrentBufferSize(), 88200u * 4);  // the loop part is current now
    // The position counts the intro once the loop part plays.
    EXPECT_EQ(sound.GetPosition(), static_cast<int32_t>((44100u + 1000u) * 4 / 176));
}

TEST_F(SoundTest, IntroPlayingMeansNotStopped)
{
    const std::string path = WriteOgg("loop.ogg", 1, 20000, Loop("8000", "6000"));
    Sound sound(Audio::Se);
    ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
    sound.Play(false);
    Render(4000);
    EXPECT_FALSE(sound.IsStopped());
    Render(20000);
    EXPECT_FALSE(sound.IsStopped());
    sound.Stop();
    EXPECT_TRUE(sound.IsStopped());
}

TEST_F(SoundTest, PauseDuringTheIntroContinuesWithTheLoopPartFromItsStart)
{
    const std::string path = WriteOgg("loop.ogg", 2, 20000, Loop("8000", "6000"));
    const auto reference = AudioTest::DecodeAll(path);
    Sound sound(Audio::Bgm);
    ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
    sound.Play(true);
    Render(3000);
    sound.Pause();
    EXPECT_EQ(sound.GetState(), Sound::Paused);
    EXPECT_TRUE(sound.IsPaused());
    for (int16_t s : Render(500))
        ASSERT_EQ(s, 0);
    sound.Play(true);
    const auto out = Render(7000);
    for (uint32_t f = 0; f < 7000; ++f)
        ASSERT_EQ(out[f * 2], reference[(8000 + f % 6000) * 2]) << f;
}

TEST_F(SoundTest, PlayAfterAStopDuringTheIntroPlaysTheIntroThenTheLoop)
{
    const std::string path = WriteOgg("loop.ogg", 2, 20000, Loop("8000", "6000"));
    const auto reference = AudioTest::DecodeAll(path);
    Sound sound(Audio::Bgm);
    ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
    sound.Play(true);
    Render(3000);
    sound.Stop();
    sound.Play(true);
    const auto out = Render(8000 + 7000);
    for (uint32_t f = 0; f < 15000; ++f) {
        const uint32_t source = f < 8000 ? f : 8000 + (f - 8000) % 6000;
        ASSERT_EQ(out[f * 2], reference[source * 2]) << f;
    }
}

TEST_F(SoundTest, LoopFromTheFirstSampleHasNoIntro)
{
    const std::string path = WriteOgg("loop0.ogg", 2, 12000, Loop("0", "5000"));
    const auto reference = AudioTest::DecodeAll(path);
    Sound sound(Audio::Se);
    ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
    EXPECT_TRUE(sound.HasLoopPart());
    EXPECT_EQ(sound.GetCurrentBufferSize(), 5000u * 4);
    sound.Play(false);
    const auto out = Render(12000);
    for (uint32_t f = 0; f < 12000; ++f)
        ASSERT_EQ(out[f * 2], reference[(f % 5000) * 2]) << f;
}

TEST_F(SoundTest, LoopStartWithoutLengthIsOneBufferWhosePositionIncludesTheLoopStart)
{
    const std::string path = WriteOgg("start.ogg", 2, 20000, Loop("4410", ""));
    Sound sound(Audio::Se);
    ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
    EXPECT_FALSE(sound.HasLoopPart());
    EXPECT_EQ(sound.GetCurrentBufferSize(), 20000u * 4);
    sound.Play(false);
    Render(4410);
    EXPECT_EQ(sound.GetPosition(), static_cast<int32_t>(4410u * 4 * 2 / 176));
}

TEST_F(SoundTest, IgnoringLoopPointsPlaysTheWholeFile)
{
    const std::string path = WriteOgg("loop.ogg", 2, 20000, Loop("8000", "6000"));
    Sound sound(Audio::Bgm);
    ASSERT_TRUE(sound.OpenFile(m_mixer, path, true));
    EXPECT_FALSE(sound.HasLoopPart());
    EXPECT_EQ(sound.GetCurrentBufferSize(), 20000u * 4);
}

TEST_F(SoundTest, LoopBufferThatCannotBeMadeLeavesTheIntroPlayingOnce)
{
    Testing::LogCapture log;
    const std::string path = WriteOgg("loop.ogg", 2, 30000, Loop("5000", "20000"));
    m_mixer.SetMaxBufferBytes(50000);  // the intro fits, the loop part does not
    Sound sound(Audio::Bgm);
    ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
    EXPECT_TRUE(log.Contains("create loop buffer failed"));
    EXPECT_FALSE(sound.HasLoopPart());
    sound.Play(true);
    const auto out = Render(8000);
    EXPECT_EQ(out[6000 * 2], 0);
    EXPECT_TRUE(sound.IsStopped());
}

// An Ogg stream whose first packet is an Opus header: a valid Ogg file with
// no Vorbis in it.
std::string OpusInOgg()
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    std::string head("OpusHead\x01\x02\x38\x01\x80\xBB\x00\x00\x00\x00\x00", 19);
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(head.data());
    packet.bytes = static_cast<long>(head.size());
    packet.b_o_s = 1;
    ogg_stream_packetin(&stream, &packet);
    std::string bytes;
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_stream_clear(&stream);
    return bytes;
}

// A cut after the headers and some sound: without the last page, whose
// mark tells a stream's end, and a few bytes into where it began.
std::string CutBeforeLastPage(const std::string& whole)
{
    return whole.substr(0, whole.rfind("OggS") + 10);
}

// Each bad file logs one line with its name and the reason: one that cannot
// be opened the system's reason for a missing file, the library's error code
// by name for a broken one; one cut short opens, plays what it holds and is
// named once its decoding reaches the cut.
TEST_F(SoundTest, BadFilesAreNamedOnceWithTheirReason)
{
    const auto good = MakeOgg(2, kRate, 10000);
    const auto song = MakeOgg(2, kRate, kRate * 2);
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
        const char* head;    // the line up to the file's name
        const char* reason;  // after it
    };
    const Case cases[] = {
        {"empty.ogg", "", false, "Sound: open failed.(", ": OV_ENOTVORBIS, no complete Vorbis headers found)"},
        {"text.ogg", "this is not an Ogg Vorbis file at all, only some text", false, "Sound: open failed.(",
         ": OV_ENOTVORBIS, no complete Vorbis headers found)"},
        // Cut inside the headers.
        {"truncated.ogg", AudioTest::AsString(good).substr(0, 1000), false, "Sound: open failed.(",
         ": OV_ENOTVORBIS, no complete Vorbis headers found)"},
        {"opus.ogg", OpusInOgg(), false, "Sound: open failed.(", ": OV_ENOTVORBIS, no complete Vorbis headers found)"},
        {"missing.ogg", {}, false, "Sound: open failed.(", ": No such file or directory)"},
        {"cut-short.ogg", CutBeforeLastPage(AudioTest::AsString(song)), true,
         "Sound: file cut short, its last page is missing; it ends after ", ")"},
        // Its loop runs to the end of the song as written: the cut is to
        // blame, not the loop, which the file's lost last page would hold.
        {"cut-short-song.ogg",
         CutBeforeLastPage(AudioTest::AsString(MakeOgg(2, kRate, kRate * 2, Loop("0", std::to_string(kRate * 2))))),
         true, "Sound: file cut short, its last page is missing; it ends after ", ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::LogCapture log;
        const std::string path = std::string(c.name) == "missing.ogg" ? (m_dir.Path() / c.name).string()
                                                                      : m_dir.Write(c.name, c.bytes).string();
        Sound sound(Audio::Se);
        ASSERT_EQ(sound.OpenFile(m_mixer, path, false), c.opens);
        if (c.opens) {
            WaitDecoded(sound);
            sound.Play(false);
            Render(kRate * 3);
            EXPECT_TRUE(sound.IsStopped());
        }
        const std::vector<std::string> lines = log.Messages();
        ASSERT_EQ(lines.size(), 1u) << log.All();
        EXPECT_EQ(lines[0].rfind(c.head, 0), 0u) << lines[0];
        EXPECT_TRUE(lines[0].ends_with(path + c.reason + "\n")) << lines[0];
        sound.Close();
        EXPECT_FALSE(sound.HasDecoderThread());
        EXPECT_EQ(sound.GetState(), Sound::Closed);
    }
    // A file is named once a run, whichever sound opens it again.
    {
        Testing::LogCapture log;
        Sound again(Audio::Bgm);
        ASSERT_TRUE(again.OpenFile(m_mixer, (m_dir.Path() / "cut-short-song.ogg").string(), false));
        WaitDecoded(again);
        EXPECT_EQ(log.All(), "");
    }
    // From memory the same reasons.
    Testing::LogCapture log;
    Sound fromMemory(Audio::Se);
    const std::string text = "plain text";
    EXPECT_FALSE(fromMemory.OpenMemory(m_mixer, std::make_unique<Audio::OggMemoryFileMediator>(
                                                    std::vector<uint8_t>(text.begin(), text.end())),
                                       false, "text.ogg"));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Sound: open failed.(text.ogg: OV_ENOTVORBIS, no complete Vorbis headers found)\n"});
}

// A file cut short has no last page to tell its length: it is refused, with
// a logged error naming it, and nothing is left running.
TEST_F(SoundTest, TruncatedFileIsRefusedWithALoggedError)
{
    const auto whole = AudioTest::AsString(MakeOgg(2, kRate, 60000));
    const auto path = m_dir.Write("cut.ogg", whole.substr(0, whole.size() * 6 / 10)).string();
    Testing::LogCapture log;
    Sound sound(Audio::Se);
    EXPECT_FALSE(sound.OpenFile(m_mixer, path, false));
    EXPECT_TRUE(log.Contains("cut.ogg"));
    EXPECT_FALSE(sound.IsOpen());
    EXPECT_FALSE(sound.HasDecoderThread());
    EXPECT_EQ(sound.GetState(), Sound::Closed);
    EXPECT_EQ(m_mixer.PlayingCount(), 0);
}

// A stream damaged past its headers opens, plays exactly what the library
// can decode of it (the stream ends at the damaged page), and then ends like
// any sound; the damage is named once.
TEST_F(SoundTest, CorruptedStreamPlaysWhatItHoldsAndEnds)
{
    auto bytes = AudioTest::AsString(MakeOgg(2, kRate, 44100 * 2));
    bytes[bytes.size() * 3 / 4] ^= 0x5A;  // that page fails its check
    {
        const auto path = m_dir.Write("corrupt.ogg", bytes).string();
        const auto reference = AudioTest::DecodeAll(path);
        Testing::LogCapture log;
        ASSERT_GT(reference.size(), 44100u);  // more than half a second
        ASSERT_LT(reference.size(), 44100u * 2 * 2);
        Sound sound(Audio::Se);
        ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
        WaitDecoded(sound);
        sound.Play(false);
        const uint32_t frames = sound.GetCurrentBufferSize() / 4;
        ASSERT_GE(frames * 2, reference.size());
        const auto out = Render(frames + 100);
        size_t wrong = 0;
        for (size_t i = 0; i < reference.size(); ++i)
            wrong += out[i] != reference[i];
        EXPECT_EQ(wrong, 0u);
        // The rest of the stated length is silence, then the sound has ended.
        size_t loud = 0;
        for (size_t i = reference.size(); i < out.size(); ++i)
            loud += out[i] != 0;
        EXPECT_EQ(loud, 0u);
        EXPECT_TRUE(sound.IsStopped());
        EXPECT_EQ(m_mixer.PlayingCount(), 0);
        // Its last page is the damaged one: what the library decodes ends
        // where a cut file would.
        const std::vector<std::string> lines = log.Messages();
        ASSERT_EQ(lines.size(), 1u) << log.All();
        EXPECT_EQ(lines[0].rfind("Sound: file cut short, its last page is missing; it ends after ", 0), 0u) << lines[0];
        EXPECT_TRUE(lines[0].ends_with("(" + path + ")\n")) << lines[0];
        sound.Close();
        EXPECT_FALSE(sound.HasDecoderThread());
        EXPECT_EQ(sound.GetState(), Sound::Closed);
    }
}

TEST_F(SoundTest, NonsenseLoopCommentsGiveASoundWithoutItsLoop)
{
    struct Case {
        const char* start;
        const char* length;
    };
    const Case cases[] = {{"-5", "1000"},  {"abc", "1000"}, {"12x", "1000"}, {"20000", "10"},
                          {"1000", "-1"},   {"1000", "xyz"}, {"1000", "19500"}, {"99999999999", "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " / " << c.length);
        Testing::LogCapture log;
        // A file of its own each: a file is named once a run.
        const std::string path = WriteOgg(std::string("bad-loop-") + c.start + "-" + c.length + ".ogg", 1, 20000,
                                          Loop(c.start, c.length));
        Sound sound(Audio::Bgm);
        ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
        EXPECT_TRUE(log.Contains("loop ignored"));
        EXPECT_FALSE(sound.HasLoopPart());
        EXPECT_EQ(sound.GetLoopStart(), 0u);
        EXPECT_EQ(sound.GetCurrentBufferSize(), 20000u * 2);
    }
}

TEST_F(SoundTest, ClosingWhileTheDecoderThreadRunsEndsItFirst)
{
    const std::string path = WriteOgg("long.ogg", 1, 22050 * 12, {}, 22050);
    for (int round = 0; round < 3; ++round) {
        Sound sound(Audio::Bgm);
        ASSERT_TRUE(sound.OpenFile(m_mixer, path, false));
        EXPECT_TRUE(sound.HasDecoderThread());
        sound.Play(false);
        Render(512);
        sound.Stop();
        sound.Close();
        EXPECT_EQ(sound.GetState(), Sound::Closed);
        EXPECT_FALSE(sound.HasDecoderThread());
        EXPECT_EQ(m_mixer.PlayingCount(), 0);
    }
    // Closing a song whose intro plays, and letting the destructor do it.
    const std::string looped = WriteOgg("looped.ogg", 1, 22050 * 3, Loop("22050", "22050"), 22050);
    auto sound = std::make_unique<Sound>(Audio::Bgm);
    ASSERT_TRUE(sound->OpenFile(m_mixer, looped, false));
    sound->Play(true);
    sound.reset();
}

TEST_F(SoundTest, OpensFromMemoryLikeFromDisk)
{
    const auto bytes = MakeOgg(2, kRate, 20000, Loop("8000", "6000"));
    const auto path = m_dir.Write("memory.ogg", AudioTest::AsString(bytes)).string();
    const auto reference = AudioTest::DecodeAll(path);
    Sound sound(Audio::Bgm);
    ASSERT_TRUE(sound.OpenMemory(m_mixer,
                                 std::make_unique<Audio::OggMemoryFileMediator>(std::vector<uint8_t>(bytes)),
                                 false, "memory.ogg"));
    EXPECT_EQ(sound.GetLoopStart(), 8000u * 4);
    sound.Play(false);
    const auto out = Render(8000 + 6000 + 100);
    for (uint32_t f = 0; f < 14100; ++f) {
        const uint32_t source = f < 14000 ? f : 8000 + (f - 14000);
        ASSERT_EQ(out[f * 2], reference[source * 2]) << f;
    }
    // A second open of an open sound is refused.
    EXPECT_FALSE(sound.OpenFile(m_mixer, path, false));
}

TEST(OggMemoryFileMediator, ReadsSeeksAndTellsWithinItsBytes)
{
    Audio::OggMemoryFileMediator source(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    char buffer[8];
    EXPECT_EQ(source.Read(buffer, 1, 5), 5u);
    EXPECT_EQ(buffer[4], 5);
    EXPECT_EQ(source.Tell(), 5);
    EXPECT_EQ(source.Seek(-10, SEEK_END), 0);
    EXPECT_EQ(source.Tell(), 2);
    EXPECT_EQ(source.Seek(1, SEEK_END), -1);
    EXPECT_EQ(source.Seek(-13, SEEK_END), -1);
    EXPECT_EQ(source.Seek(13, SEEK_SET), -1);
    EXPECT_EQ(source.Seek(12, SEEK_SET), 0);
    EXPECT_EQ(source.Seek(1, SEEK_CUR), -1);
    EXPECT_EQ(source.Seek(-2, SEEK_CUR), 0);
    EXPECT_EQ(source.Tell(), 10);
    EXPECT_EQ(source.Seek(0, 7), -1);
    // Past the end: the destination is zero-filled and nothing counted.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(source.Read(buffer, 2, 4), 2u);
    EXPECT_EQ(buffer[1], 12);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(source.Read(buffer, 2, 4), 0u);

    Audio::OggMemoryFileMediator empty(std::vector<uint8_t>{});
    EXPECT_EQ(empty.Tell(), -1);
}

} // namespace
