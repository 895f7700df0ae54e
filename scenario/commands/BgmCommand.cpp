#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

// "bgm": music by name, looping (intro, then its loop section), played
// directly rather than through the scene-music queue; without a name,
// state "pause" or "resume" pauses or resumes every piece of music.
class BgmCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
        if (owner == nullptr || sounds == nullptr || !BuildsInThisMode(owner->GetConductor()))
            return 1;
        const std::string& name = element.GetAttribute("name");
        if (!name.empty()) {
            if (sounds->Load(name, Audio::Bgm, false, true))
                sounds->Play(name, false);
            return 1;
        }
        const std::string& state = element.GetAttribute("state");
        if (state == "pause")
            sounds->PauseType(Audio::Bgm);
        else if (state == "resume")
            sounds->PlayType(Audio::Bgm, false);
        return 1;
    }
};

const CommandRegistrar<BgmCommand> s_registerBgmCommand("bgm");

} // namespace

} // namespace Scenario
