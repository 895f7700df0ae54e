/*
 * Times the wait from Enter; each Update returns 1 when there is no effect manager, no current
 * effect that is an ExchangeEffect, or one in phase 1, and otherwise returns 7 until the time
 * limit runs out.
 */
#include "scenario/EffectWaitState.h"

#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "effects/ExchangeEffect.h"
#include "platform/Clock.h"

namespace Scenario {

void EffectWaitState::Enter(Scenes::ScenarioScene&) { m_enteredAt = Platform::TimeGetTime(); }

ScenarioStateId EffectWaitState::Update(Scenes::ScenarioScene&)
{
    Effects::EffectManager* effects = Effects::EffectManager::GetInstance();
    if (effects == nullptr)
        return 1;
    const auto* transition = dynamic_cast<const Effects::ExchangeEffect*>(effects->GetCurrentExchangeEffect());
    if (transition == nullptr || transition->GetPhase() == 1)
        return 1;
    // Entered at 5000 ms, the first Update after 35000 ms gives up.
    if (Platform::TimeGetTime() - m_enteredAt > kLimitMs) {
        Debug::DebugManager::LogF("scenario: screen transition \"%s\" did not let the scenario go on within %u ms; "
                                  "the wait ends\n",
                                  transition->name.c_str(), kLimitMs);
        effects->SetCurrentExchangeEffect(nullptr);
        return 1;
    }
    return 7;
}

} // namespace Scenario
