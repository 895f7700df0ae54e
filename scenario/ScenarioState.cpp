#include "scenario/ScenarioState.h"

#include "audio/SoundManager.h"
#include "input/KeyCode.h"
#include "objects/TextBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"

namespace Scenario {

Objects::TextBox* BoxForwardingState::ForwardingBox(Scenes::ScenarioScene& scene)
{
    Objects::TextBox* box = scene.GetCurrentTextBox();
    if (box == nullptr || box->locked != 0 || box->state != Objects::TextBoxShown)
        return nullptr;
    return box;
}

ScenarioConductor& BoxForwardingState::Conductor(Scenes::ScenarioScene& scene) { return scene.GetConductor(); }

void BoxForwardingState::StopVoice(Objects::TextBox& box)
{
    if (box.pageVoice.empty())
        return;
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->Stop(box.pageVoice);
    box.pageVoice.clear();
}

void BoxForwardingState::OnLeftButtonDown(Scenes::ScenarioScene& scene, const Utility::Point& point)
{
    if (Objects::TextBox* box = ForwardingBox(scene))
        box->OnLeftButtonDown(&point);
}

void BoxForwardingState::OnLeftButtonUp(Scenes::ScenarioScene& scene, const Utility::Point& point)
{
    if (Objects::TextBox* box = ForwardingBox(scene))
        box->OnLeftButtonUp(&point);
}

void BoxForwardingState::OnMouseMove(Scenes::ScenarioScene& scene, const Utility::Point& point)
{
    if (Objects::TextBox* box = ForwardingBox(scene))
        box->OnMouseMove(&point);
}

void ClickWaitState::OnLeftButtonUp(Scenes::ScenarioScene& scene, const Utility::Point& point)
{
    // A release on the toolbar is the button's, a greyed button's too (the
    // quick load greyed during a wait inside a page): only a click the
    // toolbar does not take moves the page on. Asked before the button acts.
    const Objects::TextBox* box = ForwardingBox(scene);
    const bool taken = (box != nullptr && box->ToolbarTakesClick(point)) || scene.EventGraphicButtonTakesClick(point);
    BoxForwardingState::OnLeftButtonUp(scene, point);
    if (!taken)
        click = 1;
}

void ClickWaitState::OnWheel(Scenes::ScenarioScene&, int delta)
{
    if (delta != 0)
        click = 1;
}

void ClickWaitState::OnKeyDown(Scenes::ScenarioScene&, int key)
{
    if (key == Input::DIK_RETURN || key == Input::DIK_NUMPADENTER)
        click = 1;
}

} // namespace Scenario
