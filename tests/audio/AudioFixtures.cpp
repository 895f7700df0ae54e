#include "tests/audio/AudioFixtures.h"

#include <atomic>
#include <cmath>

#include "platform/AudioBuffer.h"
#include "platform/VorbisDecoder.h"

namespace {

std::atomic<const AudioTest::TestPointHook*> s_blockFilled{nullptr};
std::atomic<const AudioTest::TestPointHook*> s_beforePlayingFlag{nullptr};

std::atomic<const AudioTest::TestPointHook*>& Slot(AudioTest::TestPointHook::Point point)
{
    return point == AudioTest::TestPointHook::Point::BlockFilled ? s_blockFilled : s_beforePlayingFlag;
}

void Run(const std::atomic<const AudioTest::TestPointHook*>& slot)
{
    if (const AudioTest::TestPointHook* hook = slot.load(std::memory_order_acquire))
        hook->RunOnOtherThread();
}

} // namespace

// The link sends the engine's calls of these two to the __wrap_ functions,
// and the __real_ names to the engine's own. A sound publishes each block it
// filled (it alone calls Publish), and its check whether it stopped asks
// whether its buffer plays before anything else.
extern "C" {
void __real__ZN8Platform11AudioBuffer7PublishEv(Platform::AudioBuffer* buffer);
bool __real__ZNK8Platform11AudioBuffer9IsPlayingEv(const Platform::AudioBuffer* buffer);

void __wrap__ZN8Platform11AudioBuffer7PublishEv(Platform::AudioBuffer* buffer)
{
    Run(s_blockFilled);
    __real__ZN8Platform11AudioBuffer7PublishEv(buffer);
}

bool __wrap__ZNK8Platform11AudioBuffer9IsPlayingEv(const Platform::AudioBuffer* buffer)
{
    Run(s_beforePlayingFlag);
    return __real__ZNK8Platform11AudioBuffer9IsPlayingEv(buffer);
}
}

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

TestPointHook::TestPointHook(Point point, std::function<void()> hook)
    : m_point(point), m_hook(std::move(hook)), m_maker(std::this_thread::get_id())
{
    Slot(m_point).store(this, std::memory_order_release);
}

void TestPointHook::RunOnOtherThread() const
{
    // The test's own thread opens sounds (and publishes their heads) itself.
    if (std::this_thread::get_id() != m_maker)
        m_hook();
}

TestPointHook::~TestPointHook()
{
    Slot(m_point).store(nullptr, std::memory_order_release);
}

} // namespace AudioTest
