#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace Platform {

class AudioBuffer;
class AudioMixer;

// A movie's sound on the mixer: a ring stream that the decoding thread keeps
// ahead of the play cursor, so a movie of any length plays its sound, and
// whose played mark is the movie's sound clock.
//
// Each decoded stretch is placed by its timestamp on the timeline that starts
// at the movie time given to Begin; a stretch that follows on from the last
// continues it sample for sample. What falls behind the played mark, or
// further ahead than the ring holds (an absurd timestamp), is dropped and
// logged once per timeline. Every write the mixer can read is taken under the
// mixer's lock; the timeline's own state is under its own lock, so the
// decoding thread and the owner's thread may call it at any time.
class MovieSoundTimeline {
public:
    // How much sound the ring holds ahead of the play cursor.
    static constexpr double kRingSeconds = 10.0;
    // A timestamp this far from where the previous stretch ended moves the
    // sound there; closer ones are rounding, and the sound runs on.
    static constexpr double kResyncSeconds = 0.05;

    MovieSoundTimeline(AudioMixer& mixer, std::string name);
    ~MovieSoundTimeline();
    MovieSoundTimeline(const MovieSoundTimeline&) = delete;
    MovieSoundTimeline& operator=(const MovieSoundTimeline&) = delete;

    // Starts an empty timeline whose first frame is at movie time base
    // (seconds), stopped. False when the mixer cannot make the stream.
    bool Begin(double base, int volume);
    // Stops and forgets the timeline.
    void End();
    bool IsActive() const { return m_active.load(std::memory_order_acquire); }

    // A decoded frame of any format, rate and layout, at its movie time in
    // seconds (NaN when it has none: it continues the last one).
    void WriteFrame(AVFrame* frame, double time);
    // Interleaved 16-bit stereo at the mixer's rate.
    void WriteSamples(double time, const int16_t* samples, uint32_t frames);

    void Play();
    void Pause();
    bool IsPlaying() const;
    void SetVolume(int volume);
    // Frames the mixer has played since Begin, and the movie time they reach.
    uint64_t PlayedFrames() const;
    double PlayedTime() const;

private:
    void WriteSamplesLocked(double time, const int16_t* samples, uint32_t frames);
    void DropLocked();

    AudioMixer& m_mixer;
    const std::string m_name;
    mutable std::mutex m_lock;
    std::atomic<bool> m_active{false};
    std::unique_ptr<AudioBuffer> m_stream;
    SwrContext* m_swr = nullptr;
    double m_base = 0.0;
    int64_t m_next = -1;  // the frame after the last stretch written; -1 before the first
    bool m_dropLogged = false;
    std::vector<int16_t> m_scratch;
};

} // namespace Platform
