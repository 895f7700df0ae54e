#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

// "/monologue": the current window closes but stays current; the next
// showing "textbox" goes back to the dialogue window.
class MonologueEndCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element&) override
    {
        Scenes::ScenarioScene* owner = SceneOutsideJump(scene);
        if (owner == nullptr)
            return 1;
        Objects::TextBox* box = owner->GetCurrentTextBox();
        if (box == nullptr)
            return 1;
        box->SetState(Objects::TextBoxClosing);
        return 6;
    }
};

const CommandRegistrar<MonologueEndCommand> s_registerMonologueEndCommand("/monologue");

} // namespace

} // namespace Scenario
