#pragma once

#include "scenario/ScenarioState.h"

namespace Scenario {

// A command opened a child scene; the scenario scene updates again only once
// it has closed. With the preference selectstop, the return ends Auto and the
// skip modes. Input is not forwarded.
class SceneWaitState : public IScenarioState {
public:
    void Enter(Scenes::ScenarioScene&) override {}
    void Leave(Scenes::ScenarioScene& scene) override;
    ScenarioStateId Update(Scenes::ScenarioScene& scene) override;
    ScenarioStateId UpdateAuto(Scenes::ScenarioScene& scene) override { return Update(scene); }
    ScenarioStateId UpdateSkip(Scenes::ScenarioScene& scene) override { return Update(scene); }
    void Draw(Scenes::ScenarioScene&) override {}
};

} // namespace Scenario
