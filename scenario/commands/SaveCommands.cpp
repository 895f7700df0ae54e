// The save tags: "save" writes the game-wide variables at once; "asksave"
// marks the point a save made from here resumes after.
#include <cstdint>

#include "audio/SoundManager.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/SystemVariableManager.h"
#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/ScenarioSceneCommand.h"

namespace Scenario {

namespace {

// Each of the two tables is written in a transaction of its own: a failure
// is logged and leaves that table's rows as they were.
class SaveCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene&, const Element&) override
    {
        Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
        IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
        if (system == nullptr || databases == nullptr)
            return 1;
        if (!system->Serialize(databases->GetSaveDataBase()))
            Debug::DebugManager::Log("<save>：システム変数を保存できませんでした。\n");
        return 1;
    }
};

class AskSaveCommand : public ScenarioSceneCommand {
public:
    static constexpr int kAllSounds = -1;
    static constexpr std::uint32_t kFadeMs = 100;

protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element& element) override
    {
        ScenarioConductor& conductor = owner.GetConductor();
        if (conductor.playMode == PlayJump) {
            owner.StopJump();
            conductor.playMode = PlayNormal;
            if (Objects::TextBox* box = owner.GetCurrentTextBox())
                box->HideImmediately();
        }
        if (Variable::PlayData* play = Variable::PlayData::GetInstance())
            play->scriptLine = element.GetLine() < INT32_MAX ? element.GetLine() + 1 : INT32_MAX;
        if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
            sounds->FadeOutType(kAllSounds, kFadeMs);
        return 8;
    }
};

const CommandRegistrar<SaveCommand> s_save("save");
const CommandRegistrar<AskSaveCommand> s_askSave("asksave");

} // namespace

} // namespace Scenario
