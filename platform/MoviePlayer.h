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

#include "platform/MovieDecoder.h"
#include "platform/MovieFramePath.h"
#include "platform/MovieSoundTimeline.h"
#include "platform/RasterTexture.h"

namespace Platform {

class AudioMixer;
class RasterDevice;

// Plays one movie file into a texture, offering what the engine used of a
// filter graph: run, pause, stop, the current position, the stop time, seek,
// the end-of-stream event and the sound volume in hundredths of a decibel.
// It keeps the clock, runs the playing thread and raises the events; the
// decoding (MovieDecoder), the picture's way into the texture
// (MovieFramePath) and the sound (MovieSoundTimeline) are pieces of their own.
//
// The first frame is decoded by Open and fixes the texture's size;
// later frames of another size are scaled to it. A decoding thread writes each
// frame into the texture at its timestamp under the owner's lock, dropping a
// frame only when the one after it is already due, so the last frame of a
// movie is always shown.
//
// An alpha movie is a double-height picture: colour in the upper half,
// transparency (its red channel) in the lower half; the texture is half as high.
//
// The picture follows a wall clock that is pulled onto the sound's play
// mark while the sound is heard; a muted movie or one without sound runs on
// the wall clock alone. The sound plays through the mixer as a stream of its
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
    // prepared: that file's decoder already opened with its first frame (a
    // movie opened ahead), used in place of opening the file again.
    bool Open(RasterDevice* device, const std::string& path, bool alphaMovie, std::mutex* lock,
              AudioMixer* mixer, std::unique_ptr<MovieDecoder> prepared = nullptr);
    // Stops the thread and releases everything; the texture lives on in
    // whoever still shares it.
    void Close();
    bool IsOpen() const { return m_decoder.IsOpen(); }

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
    double GetStopTime() const { return m_decoder.Duration(); }
    bool PutCurrentPosition(double seconds);

    // Takes the oldest pending event; false when there is none.
    bool GetEvent(long& code);
    // True once the end was reached or decoding failed.
    bool IsEnded() const { return m_ended.load(std::memory_order_acquire); }

    // -10000 (silent) .. 0 (full); anything else is refused.
    bool SetVolume(int volume);
    int GetVolume() const { return m_volume.load(); }
    bool HasAudio() const { return m_decoder.HasAudio(); }

    const TexturePtr& GetTexture() const { return m_frames.Texture(); }
    int GetWidth() const { return m_frames.Width(); }
    int GetHeight() const { return m_frames.Height(); }
    int GetFramesRendered() const { return m_framesRendered.load(std::memory_order_acquire); }
    int GetFramesDropped() const { return m_framesDropped.load(std::memory_order_acquire); }

private:
    void ThreadMain();
    // Pulls the wall clock onto the sound's played mark when they part.
    void FollowSound(double& lastSound);
    double ClockNow() const;
    void StopThread();
    void StartAudio();
    void StopAudio();
    void PostEvent(long code);
    // Marks the movie ended (failed: decoding broke off) and posts the event.
    void Finish(bool failed);
    void Release();

    using SteadyClock = std::chrono::steady_clock;

    std::string m_path;
    AudioMixer* m_mixer = nullptr;

    // The demuxer and decoders, and the texture the frames go to: the
    // playing thread's while it runs, the owner's (stepping, seeking,
    // closing) otherwise; whoever uses them holds the decoding lock.
    std::mutex m_decodeLock;
    MovieDecoder m_decoder;
    MovieFramePath m_frames;
    // Made at Open when there is a mixer and sound; it locks itself.
    std::unique_ptr<MovieSoundTimeline> m_sound;
    std::atomic<int> m_volume{0};

    // Clock: position = m_clockBase + (now - m_anchor) while running.
    mutable std::mutex m_clockLock;
    double m_clockBase = 0.0;
    SteadyClock::time_point m_anchor;
    std::atomic<bool> m_running{false};  // written under the clock lock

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
