#include "scenario/PlayingState.h"

#include "objects/TextBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"

namespace Scenario {

ScenarioStateId PlayingState::Update(Scenes::ScenarioScene& scene)
{
    ScenarioConductor& conductor = Conductor(scene);
    if (conductor.restartFlag == 1) {
        if (Objects::TextBox* box = scene.GetCurrentTextBox()) {
            box->Reset();
            conductor.restartFlag = 0;
        }
    }
    const ScenarioStateId result = conductor.GetExecutor().Run();
    if (conductor.GetPlayQueue().Count() == 0)
        conductor.StartParseThread();
    return result;
}

} // namespace Scenario
