/*
 * Execute passes the element to Run only when the scene is a scenario scene; any other scene
 * answers state 1.
 */
#include "scenario/commands/ScenarioSceneCommand.h"

#include "scenario/ScenarioScene.h"

namespace Scenario {

ScenarioStateId ScenarioSceneCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    auto* owner = dynamic_cast<Scenes::ScenarioScene*>(&scene);
    return owner != nullptr ? Run(*owner, element) : 1;
}

} // namespace Scenario
