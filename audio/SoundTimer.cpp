/*
 * Runs a tick on its own thread every period until Stop, which sets the stop flag under the lock,
 * wakes the thread and joins it; Start first stops any thread already running.
 */
#include "audio/SoundTimer.h"

#include "platform/ThreadPriority.h"

namespace Audio {

SoundTimer::~SoundTimer()
{
    Stop();
}

void SoundTimer::Start(std::chrono::milliseconds period, std::function<void()> tick)
{
    // Joins any old thread before m_tick is replaced, so no running thread reads it while it is
    // moved into.
    Stop();
    m_tick = std::move(tick);
    {
        std::lock_guard lock(m_lock);
        m_stop = false;
    }
    m_thread = std::thread(&SoundTimer::Run, this, period);
}

void SoundTimer::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SoundTimer::Run(std::chrono::milliseconds period)
{
    // Its tick holds the lock the frame's sound calls take.
    Platform::FavourFrameWork(Platform::FrameWork::Serving);
    auto due = std::chrono::steady_clock::now() + period;
    std::unique_lock lock(m_lock);
    for (;;) {
        if (m_wake.wait_until(lock, due, [this] { return m_stop; }))
            return;
        // The tick runs unlocked, so Stop can set the flag without waiting for it.
        lock.unlock();
        m_tick();
        lock.lock();
        const auto now = std::chrono::steady_clock::now();
        due += period;
        // A late tick resets the schedule: with a 50 ms period and a 120 ms tick, the next is due
        // 50 ms after now, with no catch-up ticks.
        if (due < now)
            due = now + period;
    }
}

} // namespace Audio
