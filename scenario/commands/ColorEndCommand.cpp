#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

// "/color": the colour before the last "color". The window's own colour
// stays at the bottom: a stray "/color" leaves the letters as they were.
class ColorEndCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element&) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        if (owner == nullptr || !OutsideJumpAndChoice(owner->GetConductor()))
            return 1;
        if (Objects::TextBox* box = owner->GetCurrentTextBox())
            box->body.PopColor();
        return 1;
    }
};

const CommandRegistrar<ColorEndCommand> s_registerColorEndCommand("/color");

} // namespace

} // namespace Scenario
