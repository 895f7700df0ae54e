/*
 * Handles the "color" tag in a scenario scene outside a jump and outside a choice's item block. It
 * reads the value attribute as hex and pushes that colour onto the current text box's body. A
 * missing value is only logged, and every path returns state 1 so the script moves on.
 */
#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"
#include "util/StringUtility.h"

namespace Scenario {

namespace {

// "color": the letters that follow take this colour ("rrggbb", at most six
// hexadecimal digits) until "/color".
class ColorCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        if (owner == nullptr || !OutsideJumpAndChoice(owner->GetConductor()))
            return 1;
        const std::string& value = element.GetAttribute("value");
        if (value.empty()) {
            Debug::DebugManager::Log("<color>：valueの指定が必要です。");
            return 1;
        }
        // With no current text box the colour is dropped and nothing is kept for a later window.
        if (Objects::TextBox* box = owner->GetCurrentTextBox())
            box->body.PushColor(Utility::ReadHex(value, nullptr, 6));
        return 1;
    }
};

const CommandRegistrar<ColorCommand> s_registerColorCommand("color");

} // namespace

} // namespace Scenario
