#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scenario/commands/ScenarioSceneCommand.h"

namespace Scenes {
class ScenarioScene;
}

namespace Scenario {

class ScenarioConductor;

// "if": a condition over variables; when it fails the script goes on after
// the next "else", or after the next "/if". Blocks do not nest: the first
// "else" and "/if" after the "if" line are the ones that count.
class IfCommand : public ScenarioSceneCommand {
public:
    enum Connective { And = 0, Or = 1 };

    // Cuts a condition at every run of "&" and "|" into trimmed comparisons,
    // recording after each comparison but the last how it joins the next.
    static void SplitCondition(std::string_view condition, std::vector<std::string>& comparisons,
                               std::vector<int>& connectives);
    // One comparison on its parts: the left operand is a variable (0 when no
    // variable has that name, a literal too), the right a variable or a
    // "%d" number. Neither a value nor a name is written back into text, so
    // neither can change what is compared. Throws std::invalid_argument on a
    // malformed comparison.
    static bool EvaluateComparison(std::string_view comparison);
    // The comparisons combined strictly from left to right, no precedence.
    static bool EvaluateCondition(std::string_view condition);

protected:
    ScenarioStateId Run(Scenes::ScenarioScene& scene, const Element& element) override;
};

// "else": after a true "if" the else-lines are skipped up to the "/if".
class ElseCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& scene, const Element& element) override;
};

// "/if": the end of a conditional block clears the if-result.
class EndIfCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;
};

// Leaves the scenario as "scenarioend" does: its effects end and the player
// goes back to the scene that opened it (a replay's gallery), or the title.
// Answers the stopped state.
ScenarioStateId EndScenario(Scenes::Scene& scene);

// What a command answers after a transfer of control: a script that did not
// open left the conductor stopped with nothing to play, so the scenario is
// left rather than standing on its last page.
ScenarioStateId StateAfterJump(Scenes::ScenarioScene& scene, bool opened);

enum class TagJump { NotFound, Jumped, NotOpened };
// Continues the scenario scene's current script at the line after the first
// `tag` found from `fromLine` on; NotFound (nothing done) when there is none.
TagJump JumpPastTag(Scenes::ScenarioScene& scene, const std::string& tag, std::int32_t fromLine);

} // namespace Scenario
