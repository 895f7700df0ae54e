/*
 * Drives the mixer in one of two ways. In Device mode, SDL's audio callback asks the mixer for
 * each block. In Clock mode, used when no device opens or silence is asked for, a thread renders
 * on the steady clock and throws the output away. Open tries the device and falls back to
 * OpenSilent on any failure. Close stops whichever path is running and returns to Closed, after
 * which either can be opened again. Both paths end in AudioMixer::Render.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>

#include <chrono>
#include <vector>

#include "debug/DebugManager.h"
#include "platform/AudioMixer.h"

namespace Platform {

AudioDevice::AudioDevice(AudioMixer& mixer) : m_mixer(mixer) {}

AudioDevice::~AudioDevice()
{
    Close();
}

bool AudioDevice::Open()
{
    // Opening twice is harmless: it reports whether a real device is already running, so Clock
    // mode answers false.
    if (m_mode != Mode::Closed)
        return m_mode == Mode::Device;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::DebugManager::LogF("AudioDevice: init audio failed.(%s)\n", SDL_GetError());
        // m_mode is still Closed here, which OpenSilent requires before it starts the clock
        // thread.
        OpenSilent();
        return false;
    }
    m_sdlAudioStarted = true;
    SDL_AudioSpec want{};
    want.freq = m_mixer.OutputRate();
    want.format = AUDIO_S16SYS;
    want.channels = AudioMixer::kOutputChannels;
    // About 20 ms: low latency for voices and clicks without underruns.
    int samples = 1;
    // Smallest power of two at or above a fiftieth of the rate: at 48000 Hz 512*50 falls short and
    // 1024*50 does not, giving 1024 frames, about 21 ms.
    while (samples * 50 < want.freq)
        samples <<= 1;
    want.samples = static_cast<Uint16>(samples);
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our fixed format to whatever the
    // hardware takes, so the mixer always renders one known format.
    m_deviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_deviceId == 0) {
        Debug::DebugManager::LogF("AudioDevice: open device failed.(%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlAudioStarted = false;
        OpenSilent();
        return false;
    }
    m_mode = Mode::Device;
    SDL_PauseAudioDevice(m_deviceId, 0);
    return true;
}

void AudioDevice::OpenSilent()
{
    if (m_mode != Mode::Closed)
        return;
    {
        std::lock_guard lock(m_clockLock);
        // Reset so that a clock started after an earlier Close does not stop at once.
        m_clockStop = false;
    }
    m_mode = Mode::Clock;
    m_clockThread = std::thread(&AudioDevice::ClockLoop, this);
}

void AudioDevice::Close()
{
    // The device is closed before the subsystem is quit, and the clock thread is stopped in the
    // same call, so whichever path was live is shut down before the mode reads Closed.
    if (m_deviceId != 0) {
        SDL_CloseAudioDevice(m_deviceId);
        m_deviceId = 0;
    }
    if (m_sdlAudioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlAudioStarted = false;
    }
    if (m_clockThread.joinable()) {
        {
            std::lock_guard lock(m_clockLock);
            m_clockStop = true;
        }
        m_clockWake.notify_all();
        m_clockThread.join();
    }
    m_mode = Mode::Closed;
}

void AudioDevice::Callback(void* user, unsigned char* stream, int length)
{
    auto* self = static_cast<AudioDevice*>(user);
    // length is in bytes: 4096 bytes of 16-bit stereo are 1024 frames.
    const uint32_t frames = static_cast<uint32_t>(length) / (AudioMixer::kOutputChannels * sizeof(int16_t));
    self->m_mixer.Render(reinterpret_cast<int16_t*>(stream), frames);
}

void AudioDevice::ClockLoop()
{
    // Renders what a device would have played, in 10 ms steps, and drops it.
    using Clock = std::chrono::steady_clock;
    const uint32_t rate = static_cast<uint32_t>(m_mixer.OutputRate());
    std::vector<int16_t> sink(static_cast<size_t>(rate / 10) * AudioMixer::kOutputChannels);
    const auto start = Clock::now();
    uint64_t rendered = 0;
    std::unique_lock lock(m_clockLock);
    while (!m_clockStop) {
        // Wakes every 10 ms, or at once when Close notifies.
        m_clockWake.wait_for(lock, std::chrono::milliseconds(10));
        if (m_clockStop)
            break;
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        // Frames a device would have consumed by now: 25 ms at 48000 Hz gives 1200. Counting from
        // the start rather than per step keeps late wake-ups from losing frames.
        const uint64_t due = static_cast<uint64_t>(elapsed) * rate / 1000000;
        // The lock is released while rendering so Close can set the stop flag without waiting for
        // a mix.
        lock.unlock();
        while (rendered < due) {
            // Chunks are capped at rate/10 frames, the size of sink.
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(due - rendered, rate / 10));
            m_mixer.Render(sink.data(), n);
            rendered += n;
        }
        lock.lock();
    }
}

} // namespace Platform
