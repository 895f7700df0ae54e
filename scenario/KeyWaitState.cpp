#include "scenario/KeyWaitState.h"

#include <algorithm>
#include <utility>

#include "audio/SoundManager.h"
#include "data/Preference.h"
#include "objects/TextBox.h"
#include "platform/Clock.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"

namespace Scenario {

namespace {

// A wait inside a page ends the voice but not the page. The voice is over for
// the page's own waits (an Auto wait after it times the letters as a page
// without a voice), yet it is still the page's voice for its backlog record.
// A click lets it go (Release); Auto and the skips stop it.
void EndKeyWaitVoice(Objects::TextBox& box, bool release)
{
    if (box.pageVoice.empty())
        return;
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance()) {
        if (release)
            sounds->Release(box.pageVoice);
        else
            sounds->Stop(box.pageVoice);
    }
    box.endedVoice = std::move(box.pageVoice);
    box.pageVoice.clear();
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
        EndKeyWaitVoice(*box, true);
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
        EndKeyWaitVoice(*box, false);
    conductor.waitStart = 0;
    return 1;
}

ScenarioStateId KeyWaitState::UpdateSkip(Scenes::ScenarioScene& scene)
{
    if (Objects::TextBox* box = scene.GetCurrentTextBox())
        EndKeyWaitVoice(*box, false);
    return 1;
}

} // namespace Scenario
