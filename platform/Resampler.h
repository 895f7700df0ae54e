#pragma once

#include <cstdint>
#include <vector>

struct SwrContext;

namespace Platform {

// Converts interleaved 16-bit PCM from one sample rate to another as a
// stream: what goes in is resampled as one continuous signal however it is
// cut into pieces, and a flushed stream comes out exactly as long as the
// rates say, so that a sound split after the conversion (an intro and its
// loop part) joins without a seam.
class Resampler {
public:
    Resampler(int channels, int fromRate, int toRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // False when the conversion could not be set up (logged).
    bool IsValid() const { return m_context != nullptr; }
    int Channels() const { return m_channels; }

    // Converts frames of input and appends the frames that come out to out;
    // returns how many came out. False input (null, 0) flushes what the
    // filter still holds, at the end of the stream.
    uint32_t Convert(const int16_t* in, uint32_t frames, std::vector<int16_t>& out);
    uint32_t Flush(std::vector<int16_t>& out) { return Convert(nullptr, 0, out); }
    // Forgets the stream so far: the next input starts a new one.
    void Reset();

    // Frames at toRate that frames at fromRate last, rounded to the nearest.
    static uint64_t ConvertedFrames(uint64_t frames, int fromRate, int toRate);

private:
    const int m_channels;
    SwrContext* m_context = nullptr;
};

} // namespace Platform
