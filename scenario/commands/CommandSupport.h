#pragma once

#include <string>
#include <vector>

namespace Scenes {
class Scene;
class ScenarioScene;
} // namespace Scenes

namespace Scenario {

class ScenarioConductor;

// What the tag commands share about the scene they run on.

// The scenario scene a tag acts on; null for any other scene, on which the
// tags do nothing.
Scenes::ScenarioScene* AsScenarioScene(Scenes::Scene& scene);

// While a jump runs towards the next choice, the tags that build the picture
// act only inside the "selectitem" blocks it passes (which rebuild what the
// choice point showed), and in every other mode only outside them: the scene
// then stands as it would had the pages been read.
bool BuildsInThisMode(const ScenarioConductor& conductor);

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

// What a choice or a called scene does to the play mode: a jump ends there
// (it ran to reach it), and with the preference selectstop on, or after a
// jump, play becomes normal with the window's auto and skip buttons
// released. True when play became normal; with selectstop off, auto and
// skip go on through it.
bool StopForPlayer(Scenes::ScenarioScene& scene);

// The frames a second the game runs at: the settings' rate, or the frame
// pacer's fallback when that is not usable.
int GameFrameRate();

} // namespace Scenario
