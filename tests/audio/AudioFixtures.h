#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

// The sound code's test points in this program: while a hook lives, the
// thread that reaches its point runs it there.
class TestPointHook {
public:
    enum class Point { BlockFilled, PlayingFlagRead };
    TestPointHook(Point point, std::function<void()> hook);
    ~TestPointHook();
    TestPointHook(const TestPointHook&) = delete;
    TestPointHook& operator=(const TestPointHook&) = delete;

private:
    const Point m_point;
    const std::function<void()> m_hook;
};

} // namespace AudioTest
