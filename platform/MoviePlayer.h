#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/RasterTexture.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace Platform {

class AudioBuffer;
class AudioMixer;
class RasterDevice;

// Plays one movie file into a texture, offering what the engine used of a
// filter graph: run, pause, stop, the current position, the stop time, seek,
// the end-of-stream event and the sound volume in hundredths of a decibel.
//
// The container and codecs are found by probing the file, never by its
// extension. The first frame is decoded by Open and fixes the texture's size;
// later frames of another size are scaled to it. A decoding thread writes each
// frame into the texture at its timestamp under the owner's lock, dropping a
// frame only when the one after it is already due, so the last frame of a
// movie is always shown.
//
// An alpha movie is a double-height picture: colour in the upper half,
// transparency (its red channel) in the lower half; the texture is half as high.
//
// The picture follows a wall clock that is pulled onto the sound's play
// cursor while the sound is heard; a muted movie or one without sound runs on
// the wall clock alone. The sound plays through the mixer as a buffer of its
// own, so the sound manager's channel gains never reach it.
class MoviePlayer {
public:
    // Event codes, as the movie scenes poll them.
    static constexpr long kEventComplete = 1;   // played to its end
    static constexpr long kEventErrorAbort = 3; // decoding failed; counts as ended too

    MoviePlayer();
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Opens the file and decodes its first frame. lock (may be null) is held
    // around every frame copy; mixer (may be null) plays the movie's sound.
    // False, with a logged error, when the file is not a playable movie.
    bool Open(RasterDevice* device, const std::string& path, bool alphaMovie, std::mutex* lock,
              AudioMixer* mixer);
    // Stops the thread and releases everything; the texture lives on in
    // whoever still shares it.
    void Close();
    bool IsOpen() const { return m_format != nullptr; }

    bool Run();
    // Halts at the current position (the picture stays).
    void Pause();
    // Same as Pause: the position is kept, as the engine's owners expect.
    void Stop();
    bool IsRunning() const { return m_running; }

    // While the movie is not running: decodes the next frame and writes it
    // into the texture at once, whatever its time, and moves the position to
    // it. False at the end, which is then reported as playing would report
    // it. Steps through a movie frame by frame, and measures what a frame costs.
    bool StepFrame();

    // Seconds. The stop time is 0 when the file does not state its length
    // (a bare video stream).
    double GetCurrentPosition() const;
    double GetStopTime() const { return m_duration; }
    bool PutCurrentPosition(double seconds);

    // Takes the oldest pending event; false when there is none.
    bool GetEvent(long& code);
    // True once the end was reached or decoding failed.
    bool IsEnded() const { return m_ended.load(std::memory_order_acquire); }

    // -10000 (silent) .. 0 (full); anything else is refused.
    bool SetVolume(int volume);
    int GetVolume() const { return m_volume; }
    bool HasAudio() const { return m_audioStream >= 0; }

    const TexturePtr& GetTexture() const { return m_texture; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetFramesRendered() const { return m_framesRendered.load(std::memory_order_acquire); }
    int GetFramesDropped() const { return m_framesDropped.load(std::memory_order_acquire); }

private:
    enum class DecodeResult { Frame, End, Error };

    void ThreadMain();
    DecodeResult DecodeVideo(AVFrame* out);
    void DecodeAudioPacket(AVPacket* packet);
    bool WriteFrame(AVFrame* frame);
    double FrameTime(const AVFrame* frame) const;
    double ClockNow() const;
    void FollowSound();
    void StopThread();
    void StartAudio();
    void StopAudio();
    void PostEvent(long code);
    // Marks the movie ended (failed: decoding broke off) and posts the event.
    void Finish(bool failed);
    void Release();

    using SteadyClock = std::chrono::steady_clock;

    std::string m_path;
    RasterDevice* m_device = nullptr;
    std::mutex* m_ownerLock = nullptr;
    AudioMixer* m_mixer = nullptr;
    bool m_alpha = false;

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_current = nullptr;
    AVFrame* m_ahead = nullptr;
    AVFrame* m_audioFrame = nullptr;
    bool m_haveCurrent = false;
    bool m_haveAhead = false;
    bool m_demuxEnded = false;
    SwsContext* m_sws = nullptr;
    SwrContext* m_swr = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    double m_videoTimeBase = 0.0;
    double m_audioTimeBase = 0.0;
    double m_duration = 0.0;

    TexturePtr m_texture;
    int m_width = 0;
    int m_height = 0;
    int m_sourceHeight = 0; // full picture height of the first frame
    std::vector<uint32_t> m_scratch;

    // Sound: a buffer holding the movie's timeline from m_audioBase on.
    std::unique_ptr<AudioBuffer> m_audioBuffer;
    double m_audioBase = 0.0;
    int64_t m_audioNextFrame = -1;
    bool m_audioActive = false;
    int m_volume = 0;
    std::vector<int16_t> m_audioScratch;
    uint32_t m_lastCursor = 0;

    // Clock: position = m_clockBase + (now - m_anchor) while running.
    mutable std::mutex m_clockLock;
    double m_clockBase = 0.0;
    SteadyClock::time_point m_anchor;
    bool m_running = false;

    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    std::mutex m_waitLock;
    std::condition_variable m_wake;
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_framesRendered{0};
    std::atomic<int> m_framesDropped{0};

    mutable std::mutex m_eventLock;
    std::deque<long> m_events;
};

} // namespace Platform
