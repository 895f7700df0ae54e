#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/LetterCommand.h"

namespace Scenario {

namespace {

// "/ruby": the held letters are drawn, and their reading centred above them.
class RubyEndCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element&) override
    {
        Scenes::ScenarioScene* owner = SceneOutsideJump(scene);
        if (owner == nullptr)
            return 1;
        if (Objects::TextBox* box = owner->GetCurrentTextBox())
            LetterCommand::CloseRuby(*box);
        return 1;
    }
};

const CommandRegistrar<RubyEndCommand> s_registerRubyEndCommand("/ruby");

} // namespace

} // namespace Scenario
