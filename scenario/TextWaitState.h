#pragma once

#include <cstdint>

#include "scenario/ScenarioState.h"

namespace Scenario {

// The page end after "pb": the first click reveals the whole page, the next
// leaves it (the voice stops, the page's delayed commands run, the page is
// marked read). Auto leaves after a time per letter once the voice has ended;
// SkipRead stops at an unread page and plays its voice.
class TextWaitState : public ClickWaitState {
public:
    // ms per letter in Auto: automodespeed with a voice, automodespeed + 3
    // without.
    static constexpr std::uint32_t kAutoMsPerLetter[6] = {0, 100, 400, 100, 400, 600};

    ScenarioStateId Update(Scenes::ScenarioScene& scene) override;
    ScenarioStateId UpdateAuto(Scenes::ScenarioScene& scene) override;
    ScenarioStateId UpdateSkip(Scenes::ScenarioScene& scene) override;

private:
    // Leaves the page: delayed commands run, the page is marked read.
    static void FinishPage(Scenes::ScenarioScene& scene, Objects::TextBox& box);
    // The skip stopped at an unread page: its voice plays now, with lip sync.
    static void PlaySkippedVoice(Scenes::ScenarioScene& scene, Objects::TextBox& box);
};

} // namespace Scenario
