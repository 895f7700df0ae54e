#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/VorbisEncoder.h"

namespace AudioTest {

// Interleaved 16-bit PCM of a tone whose pitch rises through the file, so that
// any two stretches of it differ and a misplaced sample shows.
std::vector<int16_t> Sweep(int channels, int rate, int frames, double level = 0.4);

// Real Ogg Vorbis bytes of that PCM, with the comments given.
std::vector<uint8_t> MakeOgg(int channels, int rate, int frames, const Platform::VorbisEncoder::Comments& comments = {});
std::string AsString(const std::vector<uint8_t>& bytes);

// What a bare ov_read loop decodes from the file, past decoding errors: the
// reference the engine's output is compared with (Vorbis is lossy, so the
// encoder's input is not).
std::vector<int16_t> DecodeAll(const std::string& path);

} // namespace AudioTest

namespace AudioTest {

// Two instants at which a test stops a sound's thread on purpose, to make a
// race happen where it needs it: while a hook lives, any thread but the one
// that made it runs the hook when it reaches the point.
//   BlockFilled: a decoder has filled a block in and not yet published it.
//   BeforePlayingFlag: a sound is about to read whether its buffer plays,
//   which its check whether it has stopped does first, before it reads
//   whether its intro handed over.
// They are the mixer buffer's calls made there (Publish, IsPlaying), wrapped
// when this program is linked (tests/CMakeLists.txt): the engine itself
// carries nothing for them.
class TestPointHook {
public:
    enum class Point { BlockFilled, BeforePlayingFlag };
    TestPointHook(Point point, std::function<void()> hook);
    ~TestPointHook();
    TestPointHook(const TestPointHook&) = delete;
    TestPointHook& operator=(const TestPointHook&) = delete;

    void RunOnOtherThread() const;

private:
    const Point m_point;
    const std::function<void()> m_hook;
    const std::thread::id m_maker;
};

} // namespace AudioTest
