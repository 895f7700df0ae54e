#pragma once

#include <string>

namespace Scenes {
class Scene;
class ScenarioScene;
} // namespace Scenes

namespace Scenario {

class ScenarioConductor;

// The scenario scene a picture tag acts on; null for any other scene, on
// which the tags do nothing.
Scenes::ScenarioScene* AsScenarioScene(Scenes::Scene& scene);

// While a jump runs towards the next choice, the tags that build the picture
// act only inside the "selectitem" blocks it passes (which rebuild what the
// choice point showed), and in every other mode only outside them.
bool BuildsInThisMode(const ScenarioConductor& conductor);

// The frames a second the game runs at: the settings' rate, or the frame
// pacer's fallback when that is not usable.
int GameFrameRate();

} // namespace Scenario
