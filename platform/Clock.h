#pragma once

#include <cstdint>

namespace Platform {

// The engine's millisecond clock: 32 bits, monotonic, wrapping every 49.7
// days. Callers measure time as unsigned differences, which stay correct
// across the wrap (the Windows multimedia clock behaved the same way).
uint32_t TimeGetTime();

// Replaces the clock's source (tests drive time by hand); null restores the
// real clock.
using ClockSource = uint32_t (*)();
void SetClockSource(ClockSource source);

// Sleeps the calling thread.
void SleepMilliseconds(uint32_t ms);

// Replaces the sleep (a test that drives the clock by hand advances it
// instead of waiting); null restores real sleeping.
using SleepHook = void (*)(uint32_t ms);
void SetSleepHook(SleepHook hook);

} // namespace Platform
