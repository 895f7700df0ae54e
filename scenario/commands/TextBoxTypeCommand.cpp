#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

// "textboxtype": the text goes to another window from now on, which opens;
// the window shown before stays as it is.
class TextBoxTypeCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        if (owner == nullptr)
            return 1;
        const std::string& type = element.GetAttribute("type");
        if (type.empty()) {
            Debug::DebugManager::Log("<textboxtype>：typeの指定が必要です。");
            return 1;
        }
        Objects::TextBox* box = owner->FindTextBox(type);
        if (box == nullptr) {
            Debug::DebugManager::LogF("<textboxtype>：存在しないtypeが指定されました。(%s)", type.c_str());
            return 1;
        }
        owner->currentTextBoxName = type;
        // While a jump runs no page is read: a window it passes keys none.
        if (SceneOutsideJump(scene) != nullptr)
            box->KeyPage(Objects::PageLineKind::Opener, element.GetLine());
        box->SetState(Objects::TextBoxOpening);
        return 6;
    }
};

const CommandRegistrar<TextBoxTypeCommand> s_registerTextBoxTypeCommand("textboxtype");

} // namespace

} // namespace Scenario
