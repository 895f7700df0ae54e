#pragma once

#include "scenario/ScenarioState.h"

namespace Scenario {

// Runs the executor, and keeps the parse worker one chunk ahead.
class PlayingState : public BoxForwardingState {
public:
    ScenarioStateId Update(Scenes::ScenarioScene& scene) override;
};

} // namespace Scenario
