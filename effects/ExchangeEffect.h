#pragma once

#include <cstdint>

#include "effects/Effect.h"

namespace Effects {

// How far a scene transition has come, as the scenario's effect wait reads it:
// 0 the transition is still covering the screen, 1 the scenario may go on
// (the screen is covered, or the transition has ended), 2 a start or end
// request, or a transition that is revealing the new picture.
using ExchangePhase = int32_t;

// Base of the scene transitions, which cover the screen on the topmost layer
// while the scenario rebuilds the picture underneath. The capture of the
// last frame and the transition families build on it.
class ExchangeEffect : public Effect {
public:
    void Initialize() override {}
    void Update() override {}
    void Draw() override {}
    bool IsFinished() const override { return false; }
    // Transitions draw above everything, the text box included.
    int GetLayer() const final { return 24; }

    ExchangePhase GetPhase() const { return phase; }

    // Set by each transition; the base never changes it.
    ExchangePhase phase = 0;
};

} // namespace Effects
