// The save tags: "save" writes the game-wide variables at once (through the
// save database's writer thread while one runs); "asksave" marks the point a
// save made from here resumes after.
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
#include "scene/EngineServices.h"
#include "scene/SceneManager.h"

namespace Scenario {

namespace {

// Without a writer, each of the two tables is written here in a transaction
// of its own: a failure is logged and leaves that table's rows as they were.
class SaveCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene&, const Element&) override
    {
        // The writer's thread takes what changed: a commit waits for the
        // disk, which would hold the frame for as long as the disk likes.
        Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
        if (scenes != nullptr && scenes->GetServices().PersistSystemDataNow())
            return 1;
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
