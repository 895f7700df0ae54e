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
    // A worker still reading past the wait limit leaves this frame with
    // nothing more to play; the next frame asks again.
    if (conductor.GetPlayQueue().Count() == 0)
        conductor.StartParseThreadWithin();
    return result;
}

} // namespace Scenario
