/*
 * Clears the current text box's tips key, so the letters that follow link to no glossary entry.
 * Unlike "tips", it checks only for a scenario scene. It does nothing when there is no scene or no
 * box, and always returns 1.
 */
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

// "/tips": the letters that follow link to nothing.
class TipsEndCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element&) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        if (owner == nullptr)
            return 1;
        if (Objects::TextBox* box = owner->GetCurrentTextBox())
            box->tipsKey.clear();
        return 1;
    }
};

const CommandRegistrar<TipsEndCommand> s_registerTipsEndCommand("/tips");

} // namespace

} // namespace Scenario
