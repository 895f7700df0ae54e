#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

constexpr const char* kDialogue = "dialogue";

bool IsUp(const Objects::TextBox& box)
{
    return box.state == Objects::TextBoxShown || box.state == Objects::TextBoxOpening;
}

// "textbox": shows the current message window, or hides it with visible
// "off". Closing locks the window against the player until it opens again;
// showing from a monologue window goes back to the dialogue window. Any
// other state than shown or opening (the message board's too) is hidden.
class TextBoxCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        if (owner == nullptr || !BuildsInThisMode(owner->GetConductor()))
            return 1;
        Objects::TextBox* box = owner->GetCurrentTextBox();
        if (box == nullptr)
            return 1;
        if (element.GetAttribute("visible") == "off") {
            owner->scriptTextBoxFlag = 0;
            if (!IsUp(*box))
                return 1;
            box->SetState(Objects::TextBoxClosing);
            box->locked = 1;
            return 6;
        }
        if (owner->currentTextBoxName.find("monologue") != std::string::npos) {
            // A book replay has no dialogue window: the text keeps going to
            // the window that exists.
            box = owner->FindTextBox(kDialogue);
            if (box == nullptr) {
                Debug::DebugManager::LogF("<textbox>：存在しないtypeが指定されました。(%s)", kDialogue);
                return 1;
            }
            owner->currentTextBoxName = kDialogue;
        }
        owner->scriptTextBoxFlag = 1;
        if (IsUp(*box))
            return 1;
        box->SetState(Objects::TextBoxOpening);
        return 6;
    }
};

const CommandRegistrar<TextBoxCommand> s_registerTextBoxCommand("textbox");

} // namespace

} // namespace Scenario
