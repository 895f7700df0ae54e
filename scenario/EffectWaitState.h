#pragma once

#include <cstdint>

#include "scenario/ScenarioState.h"

namespace Scenario {

// Waits for the current screen transition to reach the point where the
// scenario may go on. A transition that never gets there (a partner without
// its main effect, a plain effect marked as a transition) would hold the
// scenario for ever, so the wait gives up after kLimitMs, logged, and forgets
// the transition so that later ones are not dropped; the effect itself stays
// until the script clears it.
class EffectWaitState : public BoxForwardingState {
public:
    static constexpr std::uint32_t kLimitMs = 30000;

    void Enter(Scenes::ScenarioScene&) override;
    ScenarioStateId Update(Scenes::ScenarioScene& scene) override;

private:
    std::uint32_t m_enteredAt = 0;
};

} // namespace Scenario
