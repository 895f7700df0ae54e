// The screen effects of the demo: F5 creates the demo's own effect by its
// registered name on this scene, as a scenario's effect tag would.
#include "debug/DebugManager.h"
#include "demo/effects/DemoLightEffect.h"
#include "demo/scenes/DemoScene.h"
#include "effects/EffectManager.h"

namespace Demo {

void DemoScene::ShowDemoEffect()
{
    Effects::EffectManager* effects = Effects::EffectManager::GetInstance();
    if (effects == nullptr)
        return;
    Effects::Effect* effect = effects->CreateEffect(DemoLightEffect::RegisteredName, "", "", this);
    if (effect == nullptr) {
        Debug::DebugManager::LogF("DemoScene: the effect %s is not registered.\n", DemoLightEffect::RegisteredName);
        return;
    }
    Effects::Effect::AddToLayer(effect);
}

} // namespace Demo
