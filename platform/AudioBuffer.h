#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

class AudioMixer;
class Resampler;

// A buffer's samples come from malloc, or, for a buffer that must start as
// silence, from fresh pages of the system, which are zero already: no
// clearing pass over megabytes up front, each page taken as the writer first
// fills it.
struct FreeSamples {
    size_t mappedBytes = 0;
    void operator()(int16_t* samples) const;
};

// One sound's PCM in its own format (16-bit, mono or stereo), played by the
// mixer. It keeps what the engine used of a DirectSound secondary buffer:
// zero-filled at creation, play once or looping, stop without rewinding, a
// play cursor in bytes, volume and pan in hundredths of a decibel, and one
// armed follow-up buffer that starts, sample-exact, where this one ends.
//
// Created only by AudioMixer::CreateBuffer. Any thread may call it. Changes
// of the play state take the mixer's lock, which every holder keeps for a few
// field updates (the callback for one block's mix) and never while it
// decodes, sleeps or allocates; the play cursor, the playing flag, volume,
// pan and the hand-over are also kept in atomics, so asking for them takes no
// lock at all. Volume and pan are set without the lock too: the mixer takes
// them up at its next block, so the sound timer's slides, tick after tick,
// never wait for a mix.
//
// One writer fills a buffer as it plays (a sound's decoder): Fill copies a
// block where the mixer has not reached, Publish then makes it audible with
// one release store of the written mark, which the mixer reads with acquire.
// Neither takes a lock the mixer, the frame or the sound timer takes.
class AudioBuffer {
public:
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    uint32_t BlockAlign() const { return static_cast<uint32_t>(m_channels) * 2; }
    // The size asked for at creation, in bytes of the buffer's own format.
    uint32_t Size() const { return m_size; }

    // Copies bytes in at a byte offset. A write at or past the end is refused
    // (-1); one running past the end is cut at it. Returns the bytes taken.
    // Writes are meant to move forward through the buffer, as a decoder
    // fills it; the mixer plays only what has been written, silence beyond.
    long Write(uint32_t offset, const void* data, uint32_t bytes);
    // Write in two steps, for the one writer that fills a buffer while it
    // plays: Fill copies without making anything audible, Publish makes
    // everything filled so far audible at once.
    long Fill(uint32_t offset, const void* data, uint32_t bytes);
    void Publish();
    // Bytes (of the buffer's own format) from the start that the mixer may
    // play: what the writer has published so far.
    uint32_t PublishedBytes() const;
    // While a writer is still filling the buffer, a play cursor that reaches
    // the written mark waits there (silent) for the writer rather than play
    // the unwritten part as silence and run on: a decoder that falls behind
    // is heard as a late start, never as a hole in the sound. EndFilling,
    // when the writer has no more, lets whatever stayed unwritten play as
    // silence. Off unless asked for.
    void BeginFilling();
    void EndFilling();
    // Frames the play cursor waited for the writer since the last call.
    uint64_t TakeWaitedFrames();

    // Starts playing from the play cursor; false when the mixer cannot take
    // another playing buffer.
    bool Play(bool looping);
    // Stops without moving the play cursor.
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;

    // What StopChain stopped.
    enum class Stopped { Nothing, This, FollowUp };
    // Stops this buffer, or its follow-up once that has taken over, in one
    // step with the hand-over: an end of this buffer in the audio callback
    // can never slip between the check and the stop and leave the
    // follow-up playing.
    Stopped StopChain();

    // A stream (AudioMixer::CreateStream) is a ring the writer keeps one lap
    // ahead of the play cursor, for sound of any length arriving as it plays.
    // Frames count from the stream's start. The write is taken under the
    // mixer's lock; what lies behind the played mark or more than one ring
    // ahead of it is dropped. Returns the frames written.
    uint32_t WriteStream(uint64_t frame, const int16_t* data, uint32_t frames);
    // Frames the mixer has played from the stream's start.
    uint64_t StreamPlayedFrames() const;
    bool IsStream() const { return m_stream; }

    // Not for streams, whose cursor only moves forward.
    bool SetCurrentPosition(uint32_t bytes);
    uint32_t GetCurrentPosition() const;

    // Hundredths of a decibel, -10000..0; anything else is refused and the
    // old volume kept. Heard from the mixer's next block, with a short ramp
    // when the buffer plays.
    bool SetVolume(int volume);
    int GetVolume() const;
    // Hundredths of a decibel, -10000..10000: a positive pan lowers the left
    // channel, a negative one the right; the other channel stays at full level.
    bool SetPan(int pan);
    int GetPan() const;

    // Arms the buffer that continues at this one's end: when this buffer plays
    // to its end (not looping), the follow-up starts looping from its first
    // sample in the same callback, with this buffer's volume and pan. A stop
    // or pause before the end leaves the follow-up armed and silent. The
    // follow-up must outlive this buffer or be disarmed with nullptr first.
    void SetFollowUp(AudioBuffer* next);
    // True once the follow-up has taken over. From then on, volume and pan
    // given to this buffer reach the follow-up too, and Play leaves the
    // follow-up playing rather than starting this buffer again. The mixer
    // starts the follow-up, then sets this, then stops this buffer: a reader
    // that asks IsPlaying first and HandedOver second never sees neither.
    bool HandedOver() const;

    // Mean absolute sample value over the channels of the frame at the play
    // cursor: the level that drives lip sync.
    uint16_t GetLevel() const;

private:
    friend class AudioMixer;
    using Samples = std::unique_ptr<int16_t[], FreeSamples>;

    AudioBuffer(AudioMixer& mixer, int channels, int sampleRate, uint32_t bytes, uint32_t frames, Samples data,
                std::unique_ptr<Resampler> converter);

    long FillLocked(uint32_t offset, const void* data, uint32_t bytes);
    void PublishLocked();
    // Mixer side; called with the mixer's lock held.
    void MixLocked(float* out, uint32_t frames, uint64_t serial);
    void StartFollowUpLocked(float* out, uint32_t frames, uint64_t serial);
    // After a new volume or pan: counted for the mixer, and passed to a
    // follow-up that has taken over.
    void GainChanged();
    // Mixer side: the target gains from the volume and pan set since the
    // last look.
    void TakeGainChangesLocked();
    void StoreConverted();
    uint32_t SourceFramesToMix(uint64_t sourceFrames) const;
    // Frames at the mixer's rate to bytes of the buffer's own format.
    uint32_t MixFramesToBytes(uint64_t frames) const;

    AudioMixer& m_mixer;
    const int m_channels;
    const int m_sampleRate;
    const uint32_t m_size;
    const uint32_t m_sourceFrames;  // whole frames of the buffer's own format
    const uint32_t m_frames;        // frames at the mixer's rate
    Samples m_data;
    // Frames (at the mixer's rate) published so far from the start; the mixer
    // plays nothing beyond, so writer and mixer never touch one sample at once.
    std::atomic<uint32_t> m_written{0};
    std::atomic<bool> m_filling{false};
    std::atomic<uint64_t> m_waitedFrames{0};

    // Writer side: frames filled but perhaps not yet published, and the
    // resampler of a buffer whose rate differs from the mixer's, fed in
    // order as the decoder writes. The lock is the writer's own (one writer
    // at a time); the mixer, the frame and the timer never take it.
    std::mutex m_writeLock;
    uint32_t m_filled = 0;
    uint64_t m_bytesFilled = 0;  // bytes up to the furthest write; a gap before a write is cleared
    std::unique_ptr<Resampler> m_converter;
    std::vector<int16_t> m_converted;
    uint64_t m_nextSourceOffset = 0;
    uint64_t m_convertedPos = 0;

    bool m_stream = false;  // set once at creation
    // Play state, changed under the mixer's lock; the atomics may be read
    // without it.
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_looping{false};
    bool m_listed = false;
    std::atomic<uint32_t> m_cursor{0};  // frames at the mixer's rate
    std::atomic<int> m_volume{0};
    std::atomic<int> m_pan{0};
    std::atomic<uint32_t> m_gainChanges{0};
    uint32_t m_gainChangesTaken = 0;  // under the mixer's lock, as the gains below
    float m_targetLeft = 1.0f, m_targetRight = 1.0f;
    float m_gainLeft = 1.0f, m_gainRight = 1.0f;
    AudioBuffer* m_followUp = nullptr;
    AudioBuffer* m_leader = nullptr;  // the buffer whose follow-up this one is
    std::atomic<bool> m_handedOver{false};
    uint64_t m_mixSerial = 0;
    uint64_t m_streamPlayed = 0;
};

} // namespace Platform
