#include "objects/TextBox.h"
#include "platform/Clock.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/LetterCommand.h"

namespace Scenario {

namespace {

// "pb": the page ends. It goes to the backlog with its return point, and
// the scenario waits for the letters and the reader; the next text starts a
// fresh page.
class PBCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element&) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        if (owner == nullptr)
            return 5;
        ScenarioConductor& conductor = owner->GetConductor();
        if (conductor.playMode == PlayJump)
            return 1;
        if (Objects::TextBox* box = owner->GetCurrentTextBox()) {
            LetterCommand::CloseOpenRubyAtPageEnd(*box);
            box->OnPageEnd();
        }
        conductor.waitStart = Platform::TimeGetTime();
        conductor.restartFlag = 1;
        return 5;
    }
};

const CommandRegistrar<PBCommand> s_registerPBCommand("pb");

} // namespace

} // namespace Scenario
