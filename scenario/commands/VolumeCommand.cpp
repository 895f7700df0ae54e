/*
 * Sets a named sound's volume from a "volume" tag given in percent; a missing name or value, an
 * unreadable number, or a value outside 0 to 100 is logged and changes nothing.
 */
#include "audio/SoundManager.h"
#include "debug/DebugManager.h"
#include "scenario/Element.h"
#include "scenario/ScriptCommand.h"
#include "util/StringUtility.h"

namespace Scenario {

namespace {

// "volume": a playing sound's volume in percent, in any scene and mode.
class VolumeCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene&, const Element& element) override
    {
        const std::string& name = element.GetAttribute("name");
        const std::string& value = element.GetAttribute("value");
        if (name.empty()) {
            Debug::DebugManager::Log("<volume>：nameの指定が必要です。");
            return 1;
        }
        if (value.empty()) {
            Debug::DebugManager::Log("<volume>：valueの指定が必要です。");
            return 1;
        }
        bool read = false;
        const int percent = Utility::ReadInt(value, &read);
        if (!read) {
            Debug::DebugManager::LogF("<volume>：valueの指定が不正です:%s", value.c_str());
            return 1;
        }
        // The unsigned cast lets one test reject negatives too: -5 becomes a huge value above 100,
        // as 101 already is.
        if (static_cast<unsigned int>(percent) > 100u) {
            Debug::DebugManager::Log("<volume>：valueは0～100の間で指定してください。");
            return 1;
        }
        // Percent becomes a 0 to 1 factor, so 40 gives 0.4; without a sound manager the tag does
        // nothing.
        if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
            sounds->SetVolume(name, percent / 100.0);
        return 1;
    }
};

const CommandRegistrar<VolumeCommand> s_registerVolumeCommand("volume");

} // namespace

} // namespace Scenario
