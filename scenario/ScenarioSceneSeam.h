#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Scenes {
class ScenarioScene;
}

namespace Scenario {

// One choice as "case" collects it, in the order of its fields on the tag.
struct CaseChoice {
    std::string value;    // the caption
    std::string block;    // the label the choice continues at
    std::string name;     // play variables, ";"-separated
    std::int32_t point = 0;
    std::string argument; // handed to the choice list
};

// What the flow commands need of the scenario scene that the scene's own
// code provides: its case list and the end of a jump (the jump button
// released). The scene installs both; until it does, a case is logged and
// dropped and a jump ends by its play mode alone.
struct ScenarioSceneSeam {
    std::function<void(Scenes::ScenarioScene&, CaseChoice)> addCase;
    std::function<void(Scenes::ScenarioScene&)> stopJump;
};

ScenarioSceneSeam& SceneSeam();

} // namespace Scenario
