#pragma once

#include <cstdint>

namespace Effects {

// One step of a sprite's motion: the whole-pixel position moved by its
// fractional velocity and cut toward zero. Every particle effect steps this
// way, so a slow sprite stalls and drifts exactly as its effect was timed.
inline int32_t StepParticle(int32_t position, float velocity)
{
    return static_cast<int32_t>(static_cast<float>(position) + velocity);
}

} // namespace Effects
