#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Platform {

class AudioMixer;

// The sound output: one SDL audio device that pulls the mixer. When no
// device can be opened the game runs silent but the mixer is still pulled on
// the clock, so positions advance and sounds end on time just as they would
// with a speaker.
class AudioDevice {
public:
    enum class Mode { Closed, Device, Clock };

    explicit AudioDevice(AudioMixer& mixer);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output at the mixer's rate, 16-bit stereo, with a
    // buffer of about 20 ms. On failure logs the reason and falls back to
    // running silent on the clock; returns whether a real device opened.
    bool Open();
    // Skips the device and runs silent on the clock from the start.
    void OpenSilent();
    void Close();
    Mode GetMode() const { return m_mode; }

private:
    static void Callback(void* user, unsigned char* stream, int length);
    void ClockLoop();

    AudioMixer& m_mixer;
    Mode m_mode = Mode::Closed;
    uint32_t m_deviceId = 0;
    bool m_sdlAudioStarted = false;

    std::thread m_clockThread;
    std::mutex m_clockLock;
    std::condition_variable m_clockWake;
    bool m_clockStop = false;
};

} // namespace Platform
