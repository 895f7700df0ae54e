/*
 * Holds the single shared seam, created on first use and kept for the whole run.
 */
#include "scenario/ScenarioSceneSeam.h"

namespace Scenario {

ScenarioSceneSeam& SceneSeam()
{
    static ScenarioSceneSeam seam;
    return seam;
}

} // namespace Scenario
