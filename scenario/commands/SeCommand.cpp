#include <algorithm>
#include <optional>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"
#include "util/StringUtility.h"

namespace Scenario {

namespace {

// The number of an attribute; none when it is absent or no number.
std::optional<int> ReadOptional(const Element& element, std::string_view name)
{
    bool read = false;
    const int value = Utility::ReadInt(element.GetAttribute(name), &read);
    return read ? std::optional<int>(value) : std::nullopt;
}

// "se": a sound effect, once or looping ("loop" "on"), at a volume in
// percent and faded in over "fadeintime" ms. Silent while skipping.
class SeCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        if (Scenes::ScenarioScene* owner = AsScenarioScene(scene)) {
            const ScenarioConductor& conductor = owner->GetConductor();
            if (!BuildsInThisMode(conductor) || IsSkipping(conductor.playMode))
                return 1;
        }
        const std::string& name = element.GetAttribute("name");
        Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
        if (name.empty() || sounds == nullptr)
            return 1;
        const bool loop = element.GetAttribute("loop") == "on";
        const std::optional<int> volume = ReadOptional(element, "volume");
        const std::optional<int> fade = ReadOptional(element, "fadeintime");
        if (!sounds->Load(name, Audio::Se, false, true))
            return 1;
        // The mixer refuses a gain above 1, which would leave the effect at
        // its channel volume: a percentage past either end is held to it.
        if (volume.has_value())
            sounds->SetVolume(name, std::clamp(*volume, 0, 100) / 100.0);
        sounds->Play(name, loop);
        // A negative fade is no fade.
        if (fade.has_value() && *fade > 0)
            sounds->FadeIn(name, static_cast<uint32_t>(*fade));
        return 1;
    }
};

const CommandRegistrar<SeCommand> s_registerSeCommand("se");

} // namespace

} // namespace Scenario
