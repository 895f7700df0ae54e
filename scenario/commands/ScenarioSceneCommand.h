#pragma once

#include "scenario/ScriptCommand.h"

namespace Scenes {
class ScenarioScene;
}

namespace Scenario {

// A command that acts only in a scenario scene: in a scene of any other kind
// it does nothing and the script goes on.
class ScenarioSceneCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) final;

protected:
    virtual ScenarioStateId Run(Scenes::ScenarioScene& scene, const Element& element) = 0;
};

} // namespace Scenario
