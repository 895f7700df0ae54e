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
    // around every frame copy; it is shared, since a closed movie's thread
    // may still be ending a copy. mixer (may be null) plays the movie's sound.
    // False, with a logged error, when the file is not a playable movie.
    // prepared: that file's decoder already opened with its first frame (a
    // movie opened ahead), used in place of opening the file again.
    bool Open(RasterDevice* device, const std::string& path, bool alphaMovie, std::shared_ptr<std::mutex> lock,
              AudioMixer* mixer, std::unique_ptr<MovieDecoder> prepared = nullptr);
    // Tells the thread to stop, without waiting for it, and lets go of
    // everything; the texture lives on in whoever still shares it.
    void Close();
    bool IsOpen() const;

    bool Run();
    // Halts at the current position (the picture stays), without waiting
    // for the decoding thread to end.
    void Pause();
    // Same as Pause: the position is kept, as the engine's owners expect.
    void Stop();
    bool IsRunning() const;

    // While the movie is not running: decodes the next frame and writes it
    // into the texture at once, whatever its time, and moves the position to
    // it. False at the end, which is then reported as playing would report
    // it. Steps through a movie frame by frame, and measures what a frame costs.
    bool StepFrame();

    // Seconds. The stop time is 0 when the file does not state its length
    // (a bare video stream).
    double GetCurrentPosition() const;
    double GetStopTime() const;
    bool PutCurrentPosition(double seconds);

    // Takes the oldest pending event; false when there is none.
    bool GetEvent(long& code);
    // True once the end was reached or decoding failed.
    bool IsEnded() const;

    // -10000 (silent) .. 0 (full); anything else is refused.
    bool SetVolume(int volume);
    int GetVolume() const;
    bool HasAudio() const;

    const TexturePtr& GetTexture() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetFramesRendered() const;
    int GetFramesDropped() const;

private:
    // Everything the decoding thread reads or writes. The thread shares it,
    // so a closed movie's thread is told to stop and left to end on its own
    // (Utility::RetiredThreads): it frees what it had, and a movie opened at
    // once, even of the same file, gets a playback of its own.
    struct Playback;

    static void ThreadMain(Playback& play);
    // Stops and joins the thread; stops the clock.
    void StopThread();
    void StopClock();
    void StartAudio();
    void StopAudio();

    AudioMixer* m_mixer = nullptr;
    std::shared_ptr<Playback> m_play;
    std::thread m_thread;
    // Set by the thread once it touches nothing more: a join after it is at once.
    std::shared_ptr<std::atomic<bool>> m_threadEnded;
};

} // namespace Platform
