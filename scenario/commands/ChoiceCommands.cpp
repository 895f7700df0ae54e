// The tags of a choice: "select" and "shikon" start collecting the cases,
// "/select" and "/shikon" show the normal or the four-soul list, and
// "selectitem" ... "/selectitem" enclose what rebuilds the scene when a jump
// arrives at the choice.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "objects/ShikonSelectBoxParts.h"
#include "objects/ShikonSelectObject.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/SelectState.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/ReadAhead.h"
#include "scenario/commands/ScenarioSceneCommand.h"

namespace Scenario {

namespace {

constexpr const char* kNormalList = "normal";
constexpr const char* kShikonList = "shikon";

// "select" and "shikon": an empty case list for the choice that follows;
// the player makes the choice, so a jump ends here and, with selectstop,
// auto and skip too.
class SelectCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element&) override
    {
        owner.ClearCaseItems();
        StopForPlayer(owner);
        return 1;
    }
};

// "shikon" opens the four-soul choice exactly as "select" opens the normal one.
class ShikonCommand : public SelectCommand {};

// "/select": the normal list shows the collected cases; without any the
// tag does nothing.
class SelectEndCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element& element) override
    {
        return ShowList(owner, element, kNormalList);
    }

public:
    static ScenarioStateId ShowList(Scenes::ScenarioScene& owner, const Element& element, const char* list)
    {
        if (owner.caseItems.empty()) {
            Debug::DebugManager::LogF("<%s>：caseがありません。(%d)\n", element.GetName().c_str(), element.GetLine());
            return 1;
        }
        owner.GetConductor().selectUiName = list;
        return SelectState::Id;
    }
};

// "/shikon": the four-soul list, made at its first use and kept.
class ShikonEndCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element& element) override
    {
        // Registering keeps a list already there.
        if (!owner.caseItems.empty())
            owner.GetConductor().RegisterSelectObject(kShikonList, std::make_unique<Objects::ShikonSelectObject>());
        return SelectEndCommand::ShowList(owner, element, kShikonList);
    }
};

// "selectitem": what follows up to "/selectitem" builds only in a jump.
class SelectItemCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element&) override
    {
        owner.GetConductor().selectItemFlag = 1;
        return 1;
    }
};

// "/selectitem": a jump has rebuilt the scene and ends; in every mode the
// choice ahead holds the jump button off until it is made.
class SelectItemEndCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element&) override
    {
        ScenarioConductor& conductor = owner.GetConductor();
        if (conductor.playMode == PlayJump) {
            owner.StopJump();
            conductor.playMode = PlayNormal;
        }
        if (Variable::PlayData* play = Variable::PlayData::GetInstance())
            play->jumpLock = 1;
        conductor.selectItemFlag = 0;
        if (Objects::TextBox* box = owner.GetCurrentTextBox()) {
            if (Controls::Button* jump = box->FindButton("tbU_JUMP"))
                jump->enabled = 0;
            box->locked = 0;
        }
        return 1;
    }
};

const CommandRegistrar<SelectCommand> s_registerSelectCommand("select");
const CommandRegistrar<ShikonCommand> s_registerShikonCommand("shikon");
const CommandRegistrar<SelectEndCommand> s_registerSelectEndCommand("/select");
const CommandRegistrar<ShikonEndCommand> s_registerShikonEndCommand("/shikon");
const CommandRegistrar<SelectItemCommand> s_registerSelectItemCommand("selectitem");
const CommandRegistrar<SelectItemEndCommand> s_registerSelectItemEndCommand("/selectitem");

// The four-soul list is built from two layouts when its cases are collected:
// their pictures are decoded while the page before it plays.
std::vector<std::string> ShikonPictures(const Element&, const ReadAhead& readAhead)
{
    std::vector<std::string> pictures = readAhead.LayoutPictures(Objects::ShikonSelectObject::LayoutName);
    for (std::string& box : readAhead.LayoutPictures(Objects::ShikonSelectBoxParts::BoxLayoutName))
        pictures.push_back(std::move(box));
    return pictures;
}
const ReadAhead::Registrar s_shikonPictures("shikon", &ShikonPictures);

// A choice's list opens with its chime.
std::vector<std::pair<std::string, int>> ChoiceSounds(const Element&)
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr || settings->System.SelectBoxSe.empty())
        return {};
    return {{settings->System.SelectBoxSe, static_cast<int>(Audio::Se)}};
}
const ReadAhead::SoundRegistrar s_choiceSounds("select", &ChoiceSounds);

// The four-soul list sounds as it opens and again as a soul is chosen: all
// of its sounds are opened ahead, whichever soul the player takes.
std::vector<std::pair<std::string, int>> ShikonSounds(const Element&)
{
    std::vector<std::pair<std::string, int>> sounds;
    for (std::string& name : Objects::ShikonSelectObject::Sounds())
        sounds.emplace_back(std::move(name), static_cast<int>(Audio::Se));
    return sounds;
}
const ReadAhead::SoundRegistrar s_shikonSounds("shikon", &ShikonSounds);

} // namespace

} // namespace Scenario
