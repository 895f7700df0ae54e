/*
 * Holds a timed wait until the conductor's waitDuration has passed since waitStart, then clears
 * both and lets the script go on; skipping ends the wait at once.
 */
#include "scenario/TimeWaitState.h"

#include "platform/Clock.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"

namespace Scenario {

ScenarioStateId TimeWaitState::Update(Scenes::ScenarioScene& scene)
{
    ScenarioConductor& conductor = Conductor(scene);
    // The bound is inclusive: with a duration of 500, the wait holds at 500 ms and ends at 501.
    if (Platform::TimeGetTime() - conductor.waitStart <= conductor.waitDuration)
        return 3;
    return UpdateSkip(scene);
}

ScenarioStateId TimeWaitState::UpdateSkip(Scenes::ScenarioScene& scene)
{
    ScenarioConductor& conductor = Conductor(scene);
    conductor.waitDuration = 0;
    conductor.waitStart = 0;
    return 1;
}

} // namespace Scenario
