#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/MoviePlayer.h"

namespace Platform {
class AudioMixer;
class RasterDevice;
} // namespace Platform

namespace Drawing {

// Owns the player of one movie file and hands its controls to the owners:
// run, stop, position, seeking, the end-of-stream event and the volume.
// Frames land in the player's texture on its decoding thread, under the lock
// the owner set before Open.
class MovieRenderer {
public:
    MovieRenderer() = default;
    virtual ~MovieRenderer();
    MovieRenderer(const MovieRenderer&) = delete;
    MovieRenderer& operator=(const MovieRenderer&) = delete;

    // Probes and opens the file; does not start it. The sound plays at full
    // volume through mixer (null: no sound).
    bool Open(Platform::RasterDevice* device, const std::string& path, bool alphaMovie,
              Platform::AudioMixer* mixer = nullptr);
    // Stops and releases the player.
    void Close();

    void SetLock(std::shared_ptr<std::mutex> lock) { m_lock = std::move(lock); }
    Platform::MoviePlayer& Player() { return m_player; }
    const Platform::MoviePlayer& Player() const { return m_player; }
    bool IsOpen() const { return m_player.IsOpen(); }

    int frameWidth = 0;
    int frameHeight = 0;
    // Bytes per frame row in the texture; every column is written.
    int stride = 0;

private:
    std::shared_ptr<std::mutex> m_lock;
    Platform::MoviePlayer m_player;
};

} // namespace Drawing
