#pragma once

#include "scenario/ScenarioState.h"

namespace Scenario {

// Waits while the current window opens or closes; the skip modes go on at
// once and leave the animation to finish by itself.
class TextBoxWaitState : public BoxForwardingState {
public:
    ScenarioStateId Update(Scenes::ScenarioScene& scene) override;
    ScenarioStateId UpdateSkip(Scenes::ScenarioScene&) override { return 1; }
};

} // namespace Scenario
