#include "data/SettingManager.h"
#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {

namespace {

// "/font": back to the font of the window's settings entry (the last entry
// of its name), whatever "font" commands came before. It acts in every play
// mode, so a jump never leaves a changed font behind.
class FontEndCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element&) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
        if (owner == nullptr || settings == nullptr)
            return 1;
        const Setting::TextBoxItem* entry = nullptr;
        for (const Setting::TextBoxItem& item : settings->TextBox.TextBox)
            if (item.Type == owner->currentTextBoxName)
                entry = &item;
        Objects::TextBox* box = owner->GetCurrentTextBox();
        if (entry != nullptr && box != nullptr)
            box->body.fontSpec = Objects::MakeFontSpec(entry->Font.Name, entry->Font.Size);
        return 1;
    }
};

const CommandRegistrar<FontEndCommand> s_registerFontEndCommand("/font");

} // namespace

} // namespace Scenario
