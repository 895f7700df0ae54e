/*
 * Provides the engine's millisecond clock and its sleep, each routed through a hook held in an
 * atomic function pointer, so a test can install or clear one while other threads keep reading it.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Platform {
namespace {

std::atomic<ClockSource> g_source{nullptr};
std::atomic<SleepHook> g_sleep{nullptr};

uint32_t RealClock()
{
    using namespace std::chrono;
    // Only the low 32 bits of the millisecond count survive the cast, which is what makes the
    // clock wrap.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

uint32_t TimeGetTime()
{
    ClockSource source = g_source.load(std::memory_order_relaxed);
    return source != nullptr ? source() : RealClock();
}

void SetClockSource(ClockSource source)
{
    g_source.store(source, std::memory_order_relaxed);
}

void SleepMilliseconds(uint32_t ms)
{
    if (SleepHook hook = g_sleep.load(std::memory_order_relaxed)) {
        hook(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetSleepHook(SleepHook hook)
{
    g_sleep.store(hook, std::memory_order_relaxed);
}

} // namespace Platform
