#include <memory>

#include "debug/DebugManager.h"
#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/LetterCommand.h"

namespace Scenario {

namespace {

// "ruby": a reading over the letters up to "/ruby". The letters are held
// back and drawn with their reading when the ruby closes.
class RubyCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = SceneOutsideJump(scene);
        if (owner == nullptr)
            return 1;
        const std::string& reading = element.GetAttribute("value");
        Objects::TextBox* box = owner->GetCurrentTextBox();
        if (reading.empty() || box == nullptr)
            return 1;
        Objects::DecorativeText& body = box->body;
        if (body.rubyOpen != 0) {
            // A second reading would drop the first one's base letters.
            Debug::DebugManager::LogF("<ruby>：前のrubyが閉じられていません。(%s)", reading.c_str());
            LetterCommand::CloseRuby(*box);
        }
        auto ruby = std::make_unique<Objects::Ruby>();
        ruby->readingCharacters = Objects::SplitCharacters(reading);
        ruby->firstBaseIndex = static_cast<int>(body.GetLetterCount());
        body.AddRuby(std::move(ruby));
        body.rubyOpen = 1;
        return 1;
    }
};

const CommandRegistrar<RubyCommand> s_registerRubyCommand("ruby");

} // namespace

} // namespace Scenario
