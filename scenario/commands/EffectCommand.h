#pragma once

#include "scenario/ScriptCommand.h"

namespace Scenario {

// "effect": creates a registered screen effect by its name on the layer its
// position names. A scene transition becomes the one the scenario waits for
// (state 7) and locks the message window while it covers the screen; only one
// runs at a time.
class EffectCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;
};

} // namespace Scenario
