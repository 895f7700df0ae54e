#include <string>

#include "data/PlayData.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

constexpr std::string_view kPlayerMark = "%name%";

// "name": the speaker of the page on the window's name plate; "%name%"
// stands for the player's given name.
class NameCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = SceneOutsideJump(scene);
        if (owner == nullptr || element.GetAttributes().empty())
            return 1;
        Objects::TextBox* box = owner->GetCurrentTextBox();
        std::string speaker = element.GetAttribute("value");
        if (box == nullptr || speaker.empty())
            return 1;
        if (box->state != Objects::TextBoxShown && box->state != Objects::TextBoxOpening)
            box->SetState(Objects::TextBoxOpening);
        const bool player = speaker == kPlayerMark;
        Variable::PlayData* playData = Variable::PlayData::GetInstance();
        // The name may come from a save: it goes through the one filter that
        // keeps a name from cutting the plate or a backlog record.
        const std::string given = FilterPlayerName(playData != nullptr ? playData->givenName : std::string());
        for (size_t at = speaker.find(kPlayerMark); at != std::string::npos;
             at = speaker.find(kPlayerMark, at + given.size()))
            speaker.replace(at, kPlayerMark.size(), given);
        box->SetName(speaker);
        box->heroineSpeaker = player ? 1 : 0;
        box->KeyPage(Objects::PageLineKind::Opener, element.GetLine());
        return 1;
    }
};

const CommandRegistrar<NameCommand> s_registerNameCommand("name");

} // namespace

} // namespace Scenario
