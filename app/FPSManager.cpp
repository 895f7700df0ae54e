#include "app/FPSManager.h"

#include <cmath>

#include "debug/DebugManager.h"
#include "platform/Clock.h"

namespace Times {

FPSManager::FPSManager(Clock clock) : m_clock(clock) {}

uint32_t FPSManager::Now() const
{
    return m_clock != nullptr ? m_clock() : Platform::TimeGetTime();
}

void FPSManager::Arm(int gameFps)
{
    if (gameFps != UsableFps(gameFps)) {
        Debug::DebugManager::LogF("FPSManager: GameFps %d is not usable; running at %d.\n", gameFps, FallbackFps);
        gameFps = UsableFps(gameFps);
    }
    m_interval = static_cast<float>(1000.0 / gameFps);
    m_lastDue = Now();
    m_countStart = m_lastDue;
    m_frameCount = 0;
}

bool FPSManager::IsFrameDue()
{
    const uint32_t now = Now();
    // Unsigned difference: correct across the wrap of the clock.
    const float elapsed = static_cast<float>(now - m_lastDue);
    if (elapsed < m_interval)
        return false;
    const double steps = elapsed >= 2.0f * m_interval ? 2.0 : 1.0;
    // Summed in double: a float sum would lose whole milliseconds once the
    // clock passes 2^24 ms (4.7 hours of uptime) and stop the due time from
    // advancing at all near 2^31.
    const double next = static_cast<double>(m_lastDue) + steps * static_cast<double>(m_interval);
    m_lastDue = static_cast<uint32_t>(static_cast<uint64_t>(next) & 0xFFFFFFFFull);
    return true;
}

void FPSManager::CountFrame()
{
    ++m_frameCount;
    const uint32_t now = Now();
    if (now - m_countStart >= 1000) {
        m_measuredFps = m_frameCount;
        m_frameCount = 0;
        m_countStart = now;
    }
}

uint32_t FPSManager::GetWaitMilliseconds() const
{
    const uint32_t elapsed = Now() - m_lastDue;
    // Elapsed time is whole milliseconds: the frame is due at the first
    // whole millisecond not below the interval.
    const uint32_t due = static_cast<uint32_t>(std::ceil(m_interval));
    return elapsed >= due ? 0 : due - elapsed;
}

} // namespace Times
