#include "data/TipsManager.h"
#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

// "tips": the letters up to "/tips" link to a glossary entry, which the
// player can now find in the glossary.
class TipsCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = SceneOutsideJump(scene);
        if (owner == nullptr)
            return 1;
        const std::string& key = element.GetAttribute("name");
        if (key.empty()) {
            Debug::DebugManager::Log("<tips>：nameの指定が必要です。");
            return 1;
        }
        if (GameData::TipsManager* tips = GameData::TipsManager::GetInstance())
            tips->Unlock(key);
        if (Objects::TextBox* box = owner->GetCurrentTextBox())
            box->tipsKey = key;
        return 1;
    }
};

const CommandRegistrar<TipsCommand> s_registerTipsCommand("tips");

} // namespace

} // namespace Scenario
