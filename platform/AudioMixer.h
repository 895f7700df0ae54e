#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/AudioBuffer.h"

namespace Platform {

// Mixes every playing AudioBuffer into interleaved 16-bit stereo at one
// output rate. The audio device's callback pulls from Render; tests pull from
// it directly, so what they read is exactly what a speaker would get.
//
// Render allocates nothing, opens nothing and frees nothing: buffers are
// created and destroyed on the engine's threads, and the playing list has a
// fixed capacity.
class AudioMixer {
public:
    static constexpr int kOutputChannels = 2;
    static constexpr int kMaxPlaying = 256;
    // How long a gain change takes to reach its new value, so that volume
    // steps and fades do not click.
    static constexpr double kGainRampSeconds = 0.004;

    explicit AudioMixer(int outputRate = 44100);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int OutputRate() const { return m_outputRate; }

    // A zero-filled buffer of the given size in bytes, 16-bit samples. Null,
    // with a logged error, for channel counts other than 1 or 2, a rate
    // outside 1000..384000, a size below one sample frame, or a size above
    // the memory limit.
    std::unique_ptr<AudioBuffer> CreateBuffer(int channels, int sampleRate, uint32_t bytes);

    // A zero-filled stream of the given length in frames at the output rate
    // (see AudioBuffer::WriteStream); null as CreateBuffer refuses.
    std::unique_ptr<AudioBuffer> CreateStream(int channels, uint32_t frames);

    // Buffers above this size are refused (default 1 GiB), so that a file
    // claiming an absurd length cannot exhaust memory.
    void SetMaxBufferBytes(uint64_t bytes);

    // Mixes the next frames into out (frames x 2 samples).
    void Render(int16_t* out, uint32_t frames);

    int PlayingCount() const;

private:
    // Zeroed: silence from fresh pages, without a clearing pass.
    std::unique_ptr<AudioBuffer> CreateBuffer(int channels, int sampleRate, uint32_t bytes, bool zeroed);
    friend class AudioBuffer;
    static constexpr uint32_t kBlockFrames = 512;

    bool ListLocked(AudioBuffer* buffer);
    void UnlistLocked(AudioBuffer* buffer);

    const int m_outputRate;
    const float m_rampStep;
    mutable std::mutex m_lock;
    AudioBuffer* m_playing[kMaxPlaying] = {};
    int m_playingCount = 0;
    uint64_t m_serial = 0;
    std::atomic<uint64_t> m_maxBufferBytes{uint64_t(1) << 30};
};

} // namespace Platform
