#pragma once

#include <cstdint>

#include "scenario/ScenarioState.h"

namespace Scenario {

// The wait of a "wait" with "key": a click, or the wait's duration in Normal
// mode; in Auto the page's voice and a time per letter.
class KeyWaitState : public ClickWaitState {
public:
    // ms per letter in Auto, by the preference automodespeed.
    static constexpr std::uint32_t kAutoMsPerLetter[3] = {100, 400, 600};

    ScenarioStateId Update(Scenes::ScenarioScene& scene) override;
    ScenarioStateId UpdateAuto(Scenes::ScenarioScene& scene) override;
    ScenarioStateId UpdateSkip(Scenes::ScenarioScene& scene) override;
};

// Whether the current window's page voice still plays, for the Auto waits. A
// voice that is gone without its end notice (released by a skip or a clear,
// or never loaded) counts as ended at this moment, as the notice would have.
bool AutoVoicePlays(Scenes::ScenarioScene& scene);
// The preference automodespeed, held to 0..2.
int AutoModeSpeed();

} // namespace Scenario
