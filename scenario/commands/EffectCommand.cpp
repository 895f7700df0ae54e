#include "scenario/commands/EffectCommand.h"

#include "debug/DebugManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/CommandSupport.h"

namespace Scenario {
namespace {

const CommandRegistrar<EffectCommand> s_registerEffectCommand("effect");

} // namespace

ScenarioStateId EffectCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    const std::string& name = element.GetAttribute("name");
    if (name.empty())
        return 1;
    Scenes::ScenarioScene* owner = AsScenarioScene(scene);
    Effects::EffectManager* effects = Effects::EffectManager::GetInstance();
    if (owner == nullptr || effects == nullptr || !BuildsInThisMode(owner->GetConductor()))
        return 1;
    const int playMode = owner->GetConductor().playMode;
    // A jump rebuilds the picture of the choice point, so it makes even the
    // effects a skip leaves out.
    if ((playMode == PlaySkipRead || playMode == PlaySkipAll) && effects->IsSkip(name))
        return 1;
    const bool exchange = effects->IsExchange(name);
    if (exchange && effects->GetCurrentExchangeEffect() != nullptr)
        return 1;
    Effects::Effect* effect =
        effects->CreateEffect(name, element.GetAttribute("position"), element.GetAttribute("argument"), &scene);
    if (effect == nullptr) {
        Debug::DebugManager::LogF("<effect>存在しないエフェクトです。:%s", name.c_str());
        return 1;
    }
    // An effect that names no layer is already gone when this answers false.
    if (!Effects::Effect::AddToLayer(effect) || !exchange)
        return 1;
    effects->SetCurrentExchangeEffect(effect);
    if (Objects::TextBox* box = owner->GetCurrentTextBox())
        box->locked = 1;
    return 7;
}

} // namespace Scenario
