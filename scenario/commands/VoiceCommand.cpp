#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "debug/DebugManager.h"
#include "objects/ObjectManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"
#include "scene/SceneManager.h"

namespace Scenario {

namespace {

// "voice": the page's line of speech. The message window holds its name
// (the backlog replays it) and waits for its end; with "object" the
// characters of the named layers move their mouths with it, also those a
// delayed "set" shows later. While skipping nothing plays and the page
// counts as without voice. A character whose voice is switched off is
// played all the same: the sound manager keeps it silent.
class VoiceCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        if (owner == nullptr || !BuildsInThisMode(owner->GetConductor()))
            return 1;
        const std::string& name = element.GetAttribute("name");
        if (name.empty()) {
            Debug::DebugManager::Log("<voice>：nameの指定が必要です。");
            return 1;
        }
        ScenarioConductor& conductor = owner->GetConductor();
        conductor.restartFlag = 0;
        // Without a window the voice still plays and the mouths still move.
        Objects::TextBox* box = owner->GetCurrentTextBox();
        auto setDone = [box](int done) {
            if (box != nullptr)
                box->voiceEnded = done;
        };
        const bool withObjects = element.HasAttribute("object");
        const std::string& targets = element.GetAttribute("object");
        if (withObjects) {
            if (box != nullptr)
                box->pageVoice = name;
            owner->voiceTarget = targets;
        }
        if (IsSkipping(conductor.playMode)) {
            if (box != nullptr)
                box->pageVoice = name;
            setDone(1);
            return 1;
        }
        Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
        if (sounds == nullptr || !sounds->Load(name, Audio::Voice, false, true)) {
            setDone(1);
            return 1;
        }
        if (withObjects) {
            Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
            Scenes::Scene* current = scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
            if (current != nullptr)
                for (const std::string& layer : SplitNames(targets))
                    current->GetObjectManager().LinkLayerToSound(layer, name);
        } else if (box != nullptr) {
            box->pageVoice = name;
        }
        if (box != nullptr)
            sounds->AddGainListener(name, box);
        sounds->Play(name, false);
        if (withObjects)
            conductor.GetExecutor().ForEachDeferred([&](Element& delayed) {
                if (delayed.GetName() != "set")
                    return;
                delayed.AddAttribute("voicefile", name);
                delayed.AddAttribute("voicetarget", targets);
            });
        setDone(0);
        return 1;
    }
};

const CommandRegistrar<VoiceCommand> s_registerVoiceCommand("voice");

} // namespace

} // namespace Scenario
