#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

constexpr const char* kMonologue = "monologue";

// "monologue": the text goes to the monologue window, which opens with its
// base, or bare with background "off". A bare window cannot be shown again
// by the player once hidden.
class MonologueCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = SceneOutsideJump(scene);
        if (owner == nullptr)
            return 1;
        Objects::TextBox* box = owner->FindTextBox(kMonologue);
        if (box == nullptr) {
            // The text keeps going to a window that exists.
            Debug::DebugManager::LogF("<monologue>：存在しないtypeが指定されました。(%s)", kMonologue);
            return 1;
        }
        owner->currentTextBoxName = kMonologue;
        box->visible = 1;
        box->KeyPage(Objects::PageLineKind::Opener, element.GetLine());
        box->SetState(Objects::TextBoxOpening);
        const int withBase = element.GetAttribute("background") == "off" ? 0 : 1;
        box->SetMonologueBaseVisible(withBase);
        owner->scriptTextBoxFlag = withBase;
        return 6;
    }
};

const CommandRegistrar<MonologueCommand> s_registerMonologueCommand("monologue");

} // namespace

} // namespace Scenario
