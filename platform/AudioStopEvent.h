#pragma once

#include <atomic>
#include <cstdint>

namespace Platform {

// An auto-reset event that the mixer raises when a buffer stops. Raising never
// blocks (the audio callback raises it), a raise is kept until one wait takes
// it, and several raises before a wait count as one, as a Win32 auto-reset
// event behaves.
class AudioStopEvent {
public:
    void Raise()
    {
        m_signalled.store(1, std::memory_order_release);
        m_signalled.notify_one();
    }

    // Blocks until the event is raised and takes the raise.
    void Wait()
    {
        for (;;) {
            if (m_signalled.exchange(0, std::memory_order_acq_rel) != 0)
                return;
            m_signalled.wait(0, std::memory_order_acquire);
        }
    }

    // Takes a pending raise without waiting; false when none was pending.
    bool TryTake() { return m_signalled.exchange(0, std::memory_order_acq_rel) != 0; }

private:
    std::atomic<uint32_t> m_signalled{0};
};

} // namespace Platform
