#pragma once

#include "scenario/ScenarioState.h"

namespace Scenario {

// The wait of a "wait" with a time: ends after the conductor's wait duration,
// at once in the skip modes.
class TimeWaitState : public BoxForwardingState {
public:
    ScenarioStateId Update(Scenes::ScenarioScene& scene) override;
    ScenarioStateId UpdateSkip(Scenes::ScenarioScene& scene) override;
};

} // namespace Scenario
