#include "scenario/KeyWaitState.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "data/Preference.h"
#include "objects/TextBox.h"
#include "platform/Clock.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"

namespace Scenario {

namespace {

// A wait inside a page ends the voice but not the page: the page keeps the
// voice's name, so that its backlog record can play it again, in every mode.
void ReleaseKeyWaitVoice(Objects::TextBox& box)
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->Release(box.pageVoice);
}

} // namespace

bool AutoVoicePlays(Scenes::ScenarioScene& scene)
{
    Objects::TextBox* box = scene.GetCurrentTextBox();
    if (box == nullptr || box->pageVoice.empty() || box->voiceEnded != 0)
        return false;
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds != nullptr && sounds->Exists(box->pageVoice))
        return true;
    box->voiceEnded = 1;
    scene.GetConductor().waitStart = Platform::TimeGetTime();
    return false;
}

int AutoModeSpeed()
{
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    return preference != nullptr ? std::clamp(preference->automodespeed, 0, 2) : 1;
}

ScenarioStateId KeyWaitState::Update(Scenes::ScenarioScene& scene)
{
    ScenarioConductor& conductor = Conductor(scene);
    if (conductor.waitDuration != 0 && Platform::TimeGetTime() - conductor.waitStart > conductor.waitDuration)
        click = 1;
    if (click == 0)
        return 2;
    if (!scene.pendingButton.empty())
        return 2;
    if (Objects::TextBox* box = scene.GetCurrentTextBox()) {
        if (!box->body.IsRevealed()) {
            box->body.RevealAll();
            click = 0;
            return 2;
        }
        ReleaseKeyWaitVoice(*box);
    }
    conductor.waitDuration = 0;
    conductor.waitStart = 0;
    click = 0;
    return 1;
}

ScenarioStateId KeyWaitState::UpdateAuto(Scenes::ScenarioScene& scene)
{
    ScenarioConductor& conductor = Conductor(scene);
    if (AutoVoicePlays(scene))
        return 2;
    Objects::TextBox* box = scene.GetCurrentTextBox();
    const std::uint32_t limit =
        box != nullptr ? static_cast<std::uint32_t>(box->body.GetLetterCount()) * kAutoMsPerLetter[AutoModeSpeed()] : 0;
    if (Platform::TimeGetTime() - conductor.waitStart < limit)
        return 2;
    if (box != nullptr)
        ReleaseKeyWaitVoice(*box);
    conductor.waitStart = 0;
    return 1;
}

ScenarioStateId KeyWaitState::UpdateSkip(Scenes::ScenarioScene& scene)
{
    if (Objects::TextBox* box = scene.GetCurrentTextBox())
        ReleaseKeyWaitVoice(*box);
    return 1;
}

} // namespace Scenario
