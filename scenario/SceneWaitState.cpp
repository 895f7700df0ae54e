/*
 * Ends the wait for a child scene: each update lets the script go on, first dropping Auto and the
 * skip modes back to normal play when the preference selectstop is set. Leaving restores the jump
 * button from jumpmode and clears the jump lock.
 */
#include "scenario/SceneWaitState.h"

#include "controls/Button.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "objects/TextBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"

namespace Scenario {

ScenarioStateId SceneWaitState::Update(Scenes::ScenarioScene& scene)
{
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    // With no preference, or with selectstop at 0, the play mode is kept, so Auto or skip carries
    // on past the child scene.
    if (preference == nullptr || preference->selectstop == 0)
        return 1;
    // Along with normal play, the window's Auto and Skip buttons are released so they match the
    // mode.
    scene.GetConductor().playMode = PlayNormal;
    if (Objects::TextBox* box = scene.GetCurrentTextBox()) {
        box->ReleaseAutoButton();
        box->ReleaseSkipButton();
    }
    return 1;
}

void SceneWaitState::Leave(Scenes::ScenarioScene& scene)
{
    if (Objects::TextBox* box = scene.GetCurrentTextBox()) {
        if (Controls::Button* jump = box->FindButton("tbU_JUMP")) {
            const Variable::Preference* preference = Variable::Preference::GetInstance();
            // With no preference the jump button is left enabled.
            jump->enabled = preference != nullptr ? preference->jumpmode : 1;
        }
    }
    // Clears the jump lock that SelectState raises while a choice is open.
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->jumpLock = 0;
}

} // namespace Scenario
