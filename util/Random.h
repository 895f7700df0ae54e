#pragma once

#include <cstdint>

namespace Utility {

// The engine's one pseudo-random generator. Effects, the blink of the eyes
// and the scenario's random picks all draw from it, in a fixed order, so a
// given seed replays the same game: the sequence is the classic linear
// congruential one (state * 214013 + 2531011, value = bits 16..30 of the
// state), whatever the C library's own rand does. Main thread only.
void SeedRandom(uint32_t seed);
// The next value, 0..RandomMax.
int Random();

constexpr int RandomMax = 32767;

// The remainder of the next value divided by n (n > 0): 0..n-1 as the
// effects draw them.
inline int RandomBelow(int n)
{
    return Random() % n;
}

} // namespace Utility
