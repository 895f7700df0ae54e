/*
 * Keeps the scenario waiting (6) while the current window opens or closes; any other state, or no
 * window, lets the script go on.
 */
#include "scenario/TextBoxWaitState.h"

#include "objects/TextBox.h"
#include "scenario/ScenarioScene.h"

namespace Scenario {

ScenarioStateId TextBoxWaitState::Update(Scenes::ScenarioScene& scene)
{
    const Objects::TextBox* box = scene.GetCurrentTextBox();
    if (box != nullptr && (box->state == Objects::TextBoxOpening || box->state == Objects::TextBoxClosing))
        return 6;
    return 1;
}

} // namespace Scenario
