/*
 * Wraps a libswresample context reached through Media(). Both sides use the same channel layout
 * and 16-bit samples, so only the rate changes. A failed setup leaves m_context null, and Convert
 * and Reset then do nothing. Convert appends its output to the caller's vector, growing it first
 * and trimming it to what was produced.
 */
#include "platform/Resampler.h"

#include "debug/DebugManager.h"
#include "platform/MediaLibraries.h"

namespace Platform {

Resampler::Resampler(int channels, int fromRate, int toRate) : m_channels(channels)
{
    const MediaLibraries& av = Media();
    if (!av.Ok()) {
        Debug::DebugManager::LogF("AudioMixer: create resampler failed.(%d Hz to %d Hz)\n", fromRate, toRate);
        return;
    }
    AVChannelLayout layout;
    av.av_channel_layout_default(&layout, channels);
    if (av.swr_alloc_set_opts2(&m_context, &layout, AV_SAMPLE_FMT_S16, toRate, &layout, AV_SAMPLE_FMT_S16, fromRate, 0,
                               nullptr) < 0 ||
        av.swr_init(m_context) < 0) {
        // swr_free sets m_context back to null, so IsValid reports false.
        av.swr_free(&m_context);
        Debug::DebugManager::LogF("AudioMixer: create resampler failed.(%d Hz to %d Hz)\n", fromRate, toRate);
    }
    // Released at the end whichever way the setup went.
    av.av_channel_layout_uninit(&layout);
}

Resampler::~Resampler()
{
    if (m_context != nullptr)
        Media().swr_free(&m_context);
}

uint32_t Resampler::Convert(const int16_t* in, uint32_t frames, std::vector<int16_t>& out)
{
    if (!m_context)
        return 0;
    // An upper bound on the output for this input plus what the filter still holds; out grows by
    // this much and is trimmed afterwards.
    const int room = Media().swr_get_out_samples(m_context, static_cast<int>(frames));
    if (room <= 0)
        return 0;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(room) * m_channels);
    // Interleaved samples use a single plane.
    uint8_t* outPlane = reinterpret_cast<uint8_t*>(out.data() + at);
    const uint8_t* inPlane = reinterpret_cast<const uint8_t*>(in);
    const int got =
        Media().swr_convert(m_context, &outPlane, room, in ? &inPlane : nullptr, in ? static_cast<int>(frames) : 0);
    // On an error, made is 0 and out shrinks back to its length before the call.
    const uint32_t made = got > 0 ? static_cast<uint32_t>(got) : 0;
    out.resize(at + static_cast<size_t>(made) * m_channels);
    return made;
}

void Resampler::Reset()
{
    if (!m_context)
        return;
    const MediaLibraries& av = Media();
    av.swr_close(m_context);
    // Restarts the stream with the same options; if that fails the context is freed and the
    // converter becomes invalid.
    if (av.swr_init(m_context) < 0)
        av.swr_free(&m_context);
}

uint64_t Resampler::ConvertedFrames(uint64_t frames, int fromRate, int toRate)
{
    if (fromRate <= 0 || fromRate == toRate)
        return frames;
    const uint64_t from = static_cast<uint64_t>(fromRate);
    // Adds half of fromRate to round to the nearest: 1 frame from 44100 to 22050 Hz gives (22050 +
    // 22050) / 44100 = 1.
    return (frames * static_cast<uint64_t>(toRate) + from / 2) / from;
}

} // namespace Platform
