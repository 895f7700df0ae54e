#include "tests/audio/AudioFixtures.h"

#include <atomic>
#include <cmath>

#include "audio/SoundTestPoints.h"
#include "platform/VorbisDecoder.h"

namespace {

std::atomic<const std::function<void()>*> s_blockFilled{nullptr};
std::atomic<const std::function<void()>*> s_playingFlagRead{nullptr};

std::atomic<const std::function<void()>*>& Slot(AudioTest::TestPointHook::Point point)
{
    return point == AudioTest::TestPointHook::Point::BlockFilled ? s_blockFilled : s_playingFlagRead;
}

void Run(const std::atomic<const std::function<void()>*>& slot)
{
    if (const std::function<void()>* hook = slot.load(std::memory_order_acquire))
        (*hook)();
}

} // namespace

// This program's own test points replace the engine's empty ones.
namespace Audio::TestPoints {
void BlockFilled() { Run(s_blockFilled); }
void PlayingFlagRead() { Run(s_playingFlagRead); }
} // namespace Audio::TestPoints

namespace AudioTest {

std::vector<int16_t> Sweep(int channels, int rate, int frames, double level)
{
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double f = 200.0 + 1800.0 * i / frames;
        phase += 2.0 * 3.14159265358979 * f / rate;
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lround(std::sin(phase + c) * level * 32767.0));
    }
    return pcm;
}

std::vector<uint8_t> MakeOgg(int channels, int rate, int frames, const Platform::VorbisEncoder::Comments& comments)
{
    return Platform::VorbisEncoder::Encode(channels, rate, Sweep(channels, rate, frames), comments, 0.5f);
}

std::string AsString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<int16_t> DecodeAll(const std::string& path)
{
    Platform::VorbisDecoder decoder;
    std::vector<int16_t> out;
    if (!decoder.OpenFile(path))
        return out;
    char block[4096];
    // Decoding errors (a hole in a damaged stream) are passed over, as the
    // engine passes over them, until they come many times in a row.
    for (int errors = 0; errors < 32;) {
        const long n = decoder.Read(block, sizeof block);
        if (n == 0)
            break;
        if (n < 0) {
            ++errors;
            continue;
        }
        errors = 0;
        const auto* samples = reinterpret_cast<const int16_t*>(block);
        out.insert(out.end(), samples, samples + n / 2);
    }
    return out;
}

TestPointHook::TestPointHook(Point point, std::function<void()> hook) : m_point(point), m_hook(std::move(hook))
{
    Slot(m_point).store(&m_hook, std::memory_order_release);
}

TestPointHook::~TestPointHook()
{
    Slot(m_point).store(nullptr, std::memory_order_release);
}

} // namespace AudioTest
