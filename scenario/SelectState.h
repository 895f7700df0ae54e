#pragma once

#include <string>

#include "scenario/ScenarioState.h"

namespace Objects {
class SelectObject;
}

namespace Scenario {

// The wait of a choice: the conductor's current choice list shows the
// captions the "case" tags collected, and once the player has chosen, the
// chosen item's affection points are added and the script continues after
// the item's label. The list is updated in every play mode: a choice always
// waits for the player.
class SelectState : public BoxForwardingState {
public:
    static constexpr ScenarioStateId Id = 4;
    // The effect that shows a liking rise on its character's picture.
    static constexpr const char* AffectionRiseEffect = "好感度上昇";

    void Enter(Scenes::ScenarioScene& scene) override;
    // Safe to run twice: a chosen item leaves the state once on its own and
    // once more in the conductor's ordinary change to the playing state.
    void Leave(Scenes::ScenarioScene& scene) override;
    ScenarioStateId Update(Scenes::ScenarioScene& scene) override;
    void Draw(Scenes::ScenarioScene& scene) override;

    // The window's toolbar first (while it takes input), then the list.
    void OnLeftButtonDown(Scenes::ScenarioScene& scene, const Utility::Point& point) override;
    void OnLeftButtonUp(Scenes::ScenarioScene& scene, const Utility::Point& point) override;
    void OnMouseMove(Scenes::ScenarioScene& scene, const Utility::Point& point) override;
    void OnKeyDown(Scenes::ScenarioScene& scene, int key) override;

    Objects::SelectObject* GetSelectObject() const { return m_select; }

    // The burst shown over the first standing picture whose name holds the
    // character's name (the variable's name without "好感度"); nothing when
    // none stands there or the effect is not registered.
    static void ShowAffectionRise(Scenes::ScenarioScene& scene, const std::string& variableName);

private:
    // The state that follows: 1, or 0 when the chosen line's script did not
    // open and the scenario stopped.
    ScenarioStateId ApplyChoice(Scenes::ScenarioScene& scene);

    Objects::SelectObject* m_select = nullptr;
};

} // namespace Scenario
