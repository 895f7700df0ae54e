#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"
#include "util/StringUtility.h"

namespace Scenario {

namespace {

constexpr int kMinSize = 1;
constexpr int kMaxSize = 99;

// "font": the face and size of the letters that follow, until "/font" or
// the next "font" (fonts do not nest).
class FontCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = SceneOutsideJump(scene);
        if (owner == nullptr)
            return 1;
        const std::string& name = element.GetAttribute("name");
        const std::string& sizeText = element.GetAttribute("size");
        if (name.empty()) {
            Debug::DebugManager::Log("<font>：nameの指定が必要です。");
            return 1;
        }
        if (sizeText.empty()) {
            Debug::DebugManager::Log("<font>:sizeの指定が必要です。");
            return 1;
        }
        // A font string holds a two-digit size; anything else would name
        // another face, so the current font stays.
        const int size = Utility::ReadInt(sizeText);
        if (size < kMinSize || size > kMaxSize) {
            Debug::DebugManager::LogF("<font>：sizeは1～99の間で指定してください。(%s)", sizeText.c_str());
            return 1;
        }
        if (Objects::TextBox* box = owner->GetCurrentTextBox())
            box->body.fontSpec = Objects::MakeFontSpec(name, size);
        return 1;
    }
};

const CommandRegistrar<FontCommand> s_registerFontCommand("font");

} // namespace

} // namespace Scenario
