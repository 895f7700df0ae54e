/*
 * Keeps the list of playing buffers and renders them into 16-bit interleaved output. Buffers come
 * from CreateBuffer or CreateStream, which check format and size, allocate the sample store and
 * add a resampler when the rate differs from the output rate. Render is pulled by the device
 * callback or the silent clock thread. It mixes each block in floats under m_lock, drops buffers
 * that stopped during it, then converts to int16 outside the lock. ListLocked and UnlistLocked
 * change the list and need m_lock held.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/mman.h>

#include "debug/DebugManager.h"
#include "platform/Resampler.h"

namespace Platform {

AudioMixer::AudioMixer(int outputRate)
    : m_outputRate(outputRate),
      m_rampStep(static_cast<float>(1.0 / (kGainRampSeconds * outputRate)))
{
}

AudioMixer::~AudioMixer() = default;

void AudioMixer::SetMaxBufferBytes(uint64_t bytes)
{
    m_maxBufferBytes.store(bytes, std::memory_order_relaxed);
}

std::unique_ptr<AudioBuffer> AudioMixer::CreateBuffer(int channels, int sampleRate, uint32_t bytes)
{
    return CreateBuffer(channels, sampleRate, bytes, false);
}

std::unique_ptr<AudioBuffer> AudioMixer::CreateBuffer(int channels, int sampleRate, uint32_t bytes, bool zeroed)
{
    if (channels != 1 && channels != 2) {
        Debug::DebugManager::LogF("AudioMixer: create buffer failed.(%d channels)\n", channels);
        return nullptr;
    }
    if (sampleRate < 1000 || sampleRate > 384000) {
        Debug::DebugManager::LogF("AudioMixer: create buffer failed.(%d Hz)\n", sampleRate);
        return nullptr;
    }
    const uint32_t block = static_cast<uint32_t>(channels) * 2;
    // A trailing partial frame is dropped: 7 bytes of stereo hold one whole frame.
    const uint64_t sourceFrames = bytes / block;
    if (sourceFrames == 0) {
        Debug::DebugManager::LogF("AudioMixer: create buffer failed.(size %u)\n", bytes);
        return nullptr;
    }
    uint64_t frames = sourceFrames;
    if (sampleRate != m_outputRate)
        frames = (sourceFrames * static_cast<uint64_t>(m_outputRate) + sampleRate - 1) / sampleRate;
    // The limit applies to the size at the mixer's rate, not to the bytes asked for, so a low-rate
    // buffer may be refused while its source size looks small.
    if (frames * block > m_maxBufferBytes.load(std::memory_order_relaxed) || frames > UINT32_MAX) {
        Debug::DebugManager::LogF("AudioMixer: create buffer failed.(size %u too large)\n", bytes);
        return nullptr;
    }

    // Left uninitialised unless asked: the buffer plays only what has been
    // written and reads as silence beyond, and a write past a gap clears the
    // gap, so the memory behaves as zero-filled without paying to clear it up
    // front.
    const size_t sampleBytes = static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(int16_t);
    AudioBuffer::Samples data;
    if (zeroed) {
        void* pages = mmap(nullptr, sampleBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages != MAP_FAILED)
            data = AudioBuffer::Samples(static_cast<int16_t*>(pages), FreeSamples{sampleBytes});
    } else {
        data.reset(static_cast<int16_t*>(std::malloc(sampleBytes)));
    }
    if (!data) {
        Debug::DebugManager::LogF("AudioMixer: create buffer failed.(out of memory, %u)\n", bytes);
        return nullptr;
    }
    std::unique_ptr<Resampler> converter;
    if (sampleRate != m_outputRate) {
        converter = std::make_unique<Resampler>(channels, sampleRate, m_outputRate);
        // A resampler that cannot be set up fails the creation; the sample store is released with
        // data.
        if (!converter->IsValid())
            return nullptr;
    }
    return std::unique_ptr<AudioBuffer>(new AudioBuffer(*this, channels, sampleRate, bytes,
                                                        static_cast<uint32_t>(frames), std::move(data),
                                                        std::move(converter)));
}

std::unique_ptr<AudioBuffer> AudioMixer::CreateStream(int channels, uint32_t frames)
{
    // Computed in 64 bits so a long ring cannot wrap; a bad channel count is clamped here and
    // refused by CreateBuffer.
    const uint64_t bytes = static_cast<uint64_t>(frames) * static_cast<uint64_t>(std::max(channels, 0)) * 2;
    if (bytes > UINT32_MAX) {
        Debug::DebugManager::LogF("AudioMixer: create stream failed.(%u frames too long)\n", frames);
        return nullptr;
    }
    // Its ring is played round and round, so it starts as silence: on fresh
    // zeroed pages rather than clearing megabytes on the frame that starts a
    // movie.
    std::unique_ptr<AudioBuffer> stream = CreateBuffer(channels, m_outputRate, static_cast<uint32_t>(bytes), true);
    if (stream)
        stream->m_stream = true;
    return stream;
}

bool AudioMixer::ListLocked(AudioBuffer* buffer)
{
    // Already listed counts as success, so a buffer is never listed twice.
    if (buffer->m_listed)
        return true;
    // Returns false when the fixed array of kMaxPlaying slots is full; Play reports this to its
    // caller.
    if (m_playingCount >= kMaxPlaying)
        return false;
    m_playing[m_playingCount++] = buffer;
    buffer->m_listed = true;
    return true;
}

void AudioMixer::UnlistLocked(AudioBuffer* buffer)
{
    if (!buffer->m_listed)
        return;
    for (int i = 0; i < m_playingCount; ++i) {
        if (m_playing[i] == buffer) {
            // Removes by moving the last entry into the hole, so list order is not kept; the freed
            // last slot is cleared.
            m_playing[i] = m_playing[--m_playingCount];
            m_playing[m_playingCount] = nullptr;
            break;
        }
    }
    buffer->m_listed = false;
}

void AudioMixer::Render(int16_t* out, uint32_t frames)
{
    float mix[kBlockFrames * kOutputChannels];
    while (frames > 0) {
        const uint32_t n = std::min(frames, kBlockFrames);
        std::fill_n(mix, n * kOutputChannels, 0.0f);
        {
            std::lock_guard lock(m_lock);
            // A new serial for each block lets MixLocked mark what it has mixed, so no buffer is
            // mixed twice in one block.
            const uint64_t serial = ++m_serial;
            // A buffer's follow-up joins the list while we walk it and has
            // already mixed its share of this block; the serial skips it.
            for (int i = 0; i < m_playingCount; ++i) {
                AudioBuffer* buffer = m_playing[i];
                if (buffer->m_playing && buffer->m_mixSerial != serial)
                    buffer->MixLocked(mix, n, serial);
            }
            // Buffers that stopped while mixing, by ending or handing over, leave the list in the
            // same block. i is not advanced after a removal, so the entry moved into slot i is
            // checked too.
            for (int i = 0; i < m_playingCount;) {
                AudioBuffer* buffer = m_playing[i];
                if (buffer->m_playing) {
                    ++i;
                    continue;
                }
                buffer->m_listed = false;
                m_playing[i] = m_playing[--m_playingCount];
                m_playing[m_playingCount] = nullptr;
            }
        }
        for (uint32_t i = 0; i < n * kOutputChannels; ++i) {
            // Rounds the float sum to the nearest integer, then clips: a sum of 40000.4 becomes
            // 32767.
            const long v = std::lrint(mix[i]);
            out[i] = static_cast<int16_t>(std::clamp<long>(v, -32768, 32767));
        }
        out += n * kOutputChannels;
        frames -= n;
    }
}

int AudioMixer::PlayingCount() const
{
    // Taken under the lock, so the count matches a whole block rather than a list half changed by
    // Render.
    std::lock_guard lock(m_lock);
    return m_playingCount;
}

} // namespace Platform
