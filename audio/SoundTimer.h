#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Audio {

// A periodic tick on its own thread, paced by the steady clock. Ticks never
// overlap; one that runs late delays the next instead of piling up. Stop
// wakes the thread at once and joins it, so the owner can release what the
// tick touches right after.
class SoundTimer {
public:
    SoundTimer() = default;
    ~SoundTimer();
    SoundTimer(const SoundTimer&) = delete;
    SoundTimer& operator=(const SoundTimer&) = delete;

    void Start(std::chrono::milliseconds period, std::function<void()> tick);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run(std::chrono::milliseconds period);

    std::function<void()> m_tick;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
};

} // namespace Audio
