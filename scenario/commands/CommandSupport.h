#pragma once

#include <string>
#include <vector>

namespace Objects { class TextBox; }
namespace Scenes {
class Scene;
class ScenarioScene;
}

namespace Scenario {

class ScenarioConductor;

// What the tag commands share about the scene they run on.

// The scene as a scenario scene; null for any other scene.
Scenes::ScenarioScene* AsScenarioScene(Scenes::Scene& scene);

// While a jump runs towards the next choice the scene-building tags act only
// inside the choice's item block, where the jump is about to end, and
// outside a jump only outside such blocks: the scene then stands as it would
// had the pages been read.
bool PassesJumpRestore(const ScenarioConductor& conductor);

// The scene as a scenario scene outside Jump mode; null for any other scene
// and while a jump runs, where the text commands do nothing.
Scenes::ScenarioScene* SceneOutsideJump(Scenes::Scene& scene);

// Neither a jump nor a choice's item block: what a choice rebuilds or
// passes over (colours, the place plate) acts only then.
bool OutsideJumpAndChoice(const ScenarioConductor& conductor);

// SkipRead or SkipAll: pages are passed over without sound or fades.
bool IsSkipping(int playMode);

// A text split at blanks and commas; runs of them count as one separator
// and no piece is empty.
std::vector<std::string> SplitNames(const std::string& text);

} // namespace Scenario
