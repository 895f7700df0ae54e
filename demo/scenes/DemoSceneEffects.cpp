// The screen effects of the demo: F5 creates, one step a press, the demo's
// own effect, then the Start and the End of the panel transition, by their
// registered names on this scene, as a scenario's effect tags would.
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
    static const char* const steps[] = {DemoLightEffect::RegisteredName, "パネル場面転換開始", "パネル場面転換終了"};
    const char* name = steps[m_effectStep];
    m_effectStep = (m_effectStep + 1) % 3;
    Effects::Effect* effect = effects->CreateEffect(name, "", "", this);
    if (effect == nullptr) {
        Debug::DebugManager::LogF("DemoScene: the effect %s is not registered.\n", name);
        return;
    }
    Effects::Effect::AddToLayer(effect);
}

} // namespace Demo
