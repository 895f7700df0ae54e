#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/SoundType.h"
#include "platform/VorbisDecoder.h"

namespace Platform {
class AudioMixer;
class AudioBuffer;
class Resampler;
} // namespace Platform

namespace Audio {

class OggMemoryFileMediator;

// One playable Ogg Vorbis sound, decoded to 16-bit PCM into mixer buffers.
// A file whose comments carry "LOOPSTART" and "LOOPLENGTH" (in samples) is
// split into an intro, played once, and a loop part that follows it without a
// gap and then repeats.
//
// A sound of up to a second is decoded by Open on the caller's thread; of a
// longer one Open decodes the head and a decoder thread does the rest. The
// decoder takes no lock anyone else takes: the decoder and the write position
// are its own, and each block is copied where the mixer has not reached, then
// made audible by publishing the buffer's written mark (a single-producer,
// single-consumer hand-over). Should playback catch up with it anyway, the
// sound waits for the decoder rather than play a gap, and the wait is logged.
//
// The sound's lock guards which buffer plays; only the sound manager's
// callers take it (always after the manager's lock), and Open and Close of a
// sound nobody else holds. So no call from the frame or the sound timer ever
// waits behind the decoder or a descheduled worker. The mixer itself starts
// the loop part where the intro ends; the next call adopts it.
class Sound {
public:
    // Sound states: what the sound and the manager's volume slides are doing,
    // numbered as they always were (no state is 4).
    enum State : int {
        Closed = 0,
        Opened = 1,       // opened, never played
        Stopped = 2,
        Playing = 3,      // also after any volume slide has ended
        Paused = 5,
        FadingOut = 6,
        FadingIn = 7,
        Lowering = 8,     // music lowered while a voice plays
        Raising = 9,      // music raised back after the voices
    };

    // Decoded bytes per chunk, and how many decoding errors in a row end a
    // stream that cannot be decoded any further.
    static constexpr int kChunkBytes = 10240;
    // A sound of at most kWholeMs is decoded whole by Open. Of a longer one
    // Open decodes kPrefillMs before the decoding thread takes over: a head
    // start that thread (over a hundred times faster than playback on a
    // quiet core, still tens of times on a busy one) only widens, so the
    // decoded part leads the playing position by at least this much from
    // the first sample; kept to a fraction of a second because Open runs
    // inside the frame of the tag that plays it.
    static constexpr uint32_t kWholeMs = 1000;
    static constexpr uint32_t kPrefillMs = 600;
    static constexpr int kMaxDecodeErrors = 32;

    explicit Sound(int type);
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Opens a loose file, or the archive entry of that path when resources
    // come from archives. False, with everything released, when the file is
    // missing or not Vorbis, or its first buffer cannot be made; also when
    // the sound is already open. Why it failed is logged, or, when failure
    // is given, put there instead for the caller to tell.
    bool Open(Platform::AudioMixer& mixer, const std::string& path, bool ignoreLoopPoints,
              std::string* failure = nullptr);
    bool OpenFile(Platform::AudioMixer& mixer, const std::string& path, bool ignoreLoopPoints,
                  std::string* failure = nullptr);
    bool OpenMemory(Platform::AudioMixer& mixer, std::unique_ptr<OggMemoryFileMediator> source,
                    bool ignoreLoopPoints, const std::string& name, std::string* failure = nullptr);

    // Plays from the current position. With loop points the intro always
    // plays once and the loop part then loops; without, loop decides.
    void Play(bool loop);
    void Rewind();
    void Pause();
    void Stop();
    void SetVolume(int volume);
    int GetVolume();
    bool IsStopped();
    uint16_t GetLevel();
    // Milliseconds into the sound, the intro counted once the loop part plays.
    int32_t GetPosition();
    float GetLength();
    // Stops the sound, ends its decoding thread and releases everything.
    void Close();

    int GetType() const { return m_type; }
    int GetState() const { return m_state.load(); }
    void SetState(int state) { m_state.store(state); }
    bool IsPaused() const { return m_paused.load() != 0; }
    bool GetAutoDelete() const { return m_autoDelete.load() != 0; }
    void SetAutoDelete(bool value) { m_autoDelete.store(value ? 1 : 0); }
    bool IsFinished() const { return m_finished.load() != 0; }
    // True once Play has started the sound.
    bool HasPlayed() const { return m_played.load() != 0; }
    void SetFinished(bool value) { m_finished.store(value ? 1 : 0); }
    int GetLoopFlag() const { return m_loopFlag.load(); }
    void SetLoopFlag(int value) { m_loopFlag.store(value); }

    // What Open found; for the manager's checks and for tests. Loop points
    // are byte offsets in the buffers' format (the mixer's rate).
    bool IsOpen();
    uint32_t GetLoopStart();
    uint32_t GetLoopEnd();
    bool HasLoopPart();
    bool HasDecoderThread() const { return m_decoderThread.joinable(); }
    bool IsDecodingFinished() const { return m_decodingFinished.load(); }
    // How far into the sound (intro counted) the published samples reach.
    uint32_t GetDecodedMilliseconds();
    // Blocks until the decoder thread has decoded everything (or was asked
    // to stop); returns at once when the sound has no decoder thread.
    void WaitUntilDecoded();
    int GetChannels() const { return m_channels; }
    int GetSampleRate() const { return m_sampleRate; }
    // Size in bytes of the buffer that plays now.
    uint32_t GetCurrentBufferSize();

private:
    bool OpenDecoded(Platform::AudioMixer& mixer, bool ignoreLoopPoints, const std::string& name,
                     std::string* failure);
    void ReadLoopPoints(int64_t totalFrames, const std::string& name);
    // One block of PCM in the buffers' format, and whether the stream ended
    // with it (the block may then still hold the resampler's last frames).
    struct Chunk {
        const char* bytes;
        uint32_t count;
        bool end;
    };
    // Decodes (and resamples) the next block without the lock: only the one
    // who decodes touches the decoder and the resampler.
    Chunk DecodeChunk(char* block);
    // Decodes a block, fills it in and publishes it. True once nothing more
    // is needed; writtenMs tells how far the writing got.
    bool DecodeStep(char* block, uint32_t& writtenMs);
    // Copies decoded PCM in the buffers' format where it belongs: the intro,
    // the loop part, or the one buffer. True once nothing more is needed.
    bool Store(const char* block, uint32_t count);
    void FillBuffer(Platform::AudioBuffer* buffer, uint32_t offset, const char* bytes, uint32_t count,
                    bool advance);
    void Publish();
    // Logs when playback had to wait for the decoder since the last look.
    void NoteWaits();
    // True the first time only: a damaged file is named once, by its first
    // fault.
    bool TakeDamageNote();
    void NoteDecodingError(long code);
    // At the stream's end: whether it ended where the file says it should.
    void CheckStreamEnd();
    uint32_t WrittenMilliseconds() const;
    // The buffer that plays: the loop part once it has taken over, else the
    // first; null when the sound is not open.
    Platform::AudioBuffer* CurrentLocked() const;
    // Whether a loop part waits for the intro to end.
    bool LoopPartWaitingLocked() const { return m_secondBuffer && !m_loopPartCurrent; }
    void SyncLocked();
    bool IsStoppedLocked();
    void SwitchToLoopLocked(bool start);
    void DecoderLoop();
    void ReleaseLocked();

    const int m_type;
    uint32_t m_writePosition = 0;  // the decoder's own, like the decoder and the resampler
    std::thread m_decoderThread;
    std::string m_name;
    std::atomic<int> m_stopRequest{0};
    uint32_t m_loopStart = 0;
    uint32_t m_loopEnd = 0;
    std::atomic<int> m_paused{0};
    std::atomic<int> m_state{Closed};
    bool m_fillingLoopPart = false;
    std::mutex m_lock;
    std::atomic<int> m_autoDelete{1};
    std::atomic<int> m_finished{0};
    std::atomic<int> m_played{0};
    // The buffers live from Open to Close: the decoder fills them whatever
    // plays. The first is the intro (or the whole sound, or a loop part
    // without intro), the second the loop part after an intro.
    std::unique_ptr<Platform::AudioBuffer> m_firstBuffer;
    std::unique_ptr<Platform::AudioBuffer> m_secondBuffer;
    Platform::VorbisDecoder m_decoder;
    int m_channels = 0;
    int m_sampleRate = 0;  // the file's
    int m_bufferRate = 0;  // the buffers': the mixer's when the file's differs
    std::unique_ptr<Platform::Resampler> m_resampler;
    std::vector<int16_t> m_resampled;
    float m_lengthMs = 0.0f;
    uint32_t m_blockAlign = 0;
    uint32_t m_bytesPerSecond = 0;
    std::atomic<int> m_loopFlag{0};

    bool m_loopPartCurrent = false;  // the loop part plays (after the switch, or a loop with no intro); under m_lock
    bool m_introOnly = false;        // the loop buffer could not be made: the intro plays once
    int m_decodeErrors = 0;
    int64_t m_totalFrames = 0;    // what the file's last page promises
    int64_t m_decodedFrames = 0;  // the decoder's count so far
    bool m_damageNoted = false;
    // The loop comment that reaches past the stream's end, named when the
    // decoding has found the end whole; empty for a loop that fits.
    std::string m_loopPastEnd;
    bool m_playbackWaiting = false;  // the decoder's note of a wait it logged
    std::atomic<bool> m_decodingFinished{false};
};

} // namespace Audio
