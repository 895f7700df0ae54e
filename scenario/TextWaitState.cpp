/*
 * Waits at a page end in each play mode. In normal play a click is counted: with a toolbar button
 * pending, it is dropped; otherwise the first click reveals the page and the next stops the voice
 * and finishes the page. Auto leaves after the letter time, once the text is revealed and the
 * voice is done. Skip finishes each page at once, except SkipRead, which drops to normal play at
 * an unread page and plays its voice. FinishPage runs the executor's deferred commands and marks
 * the page read.
 */
#include "scenario/TextWaitState.h"

#include "audio/SoundManager.h"
#include "objects/TextBox.h"
#include "platform/Clock.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/KeyWaitState.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"

namespace Scenario {

void TextWaitState::FinishPage(Scenes::ScenarioScene& scene, Objects::TextBox& box)
{
    Conductor(scene).GetExecutor().FlushDeferred();
    if (AlreadyReadTextManager* marks = AlreadyReadTextManager::GetInstance())
        marks->MarkRead(box.pageScriptFile, box.pageScriptLine);
}

ScenarioStateId TextWaitState::Update(Scenes::ScenarioScene& scene)
{
    // No click yet: 5 is returned instead of 1, so the script does not go on.
    if (click == 0)
        return 5;
    // A pending toolbar button takes the click; the click is consumed without touching the page.
    if (!scene.pendingButton.empty()) {
        click = 0;
        return 5;
    }
    Objects::TextBox* box = scene.GetCurrentTextBox();
    click = 0;
    // No window means nothing to reveal or finish, so the script goes on.
    if (box == nullptr)
        return 1;
    if (!box->body.IsRevealed()) {
        box->body.RevealAll();
        return 5;
    }
    StopVoice(*box);
    FinishPage(scene, *box);
    return 1;
}

ScenarioStateId TextWaitState::UpdateAuto(Scenes::ScenarioScene& scene)
{
    Objects::TextBox* box = scene.GetCurrentTextBox();
    if (box == nullptr || !box->body.IsRevealed())
        return 5;
    if (AutoVoicePlays(scene))
        return 5;
    const bool withVoice = !box->pageVoice.empty();
    // Example: 30 letters at speed 1 wait 30 × 100 = 3000 ms with a voice and 30 × 400 = 12000 ms
    // without one.
    const std::uint32_t limit = static_cast<std::uint32_t>(box->body.GetLetterCount()) *
                                kAutoMsPerLetter[AutoModeSpeed() + (withVoice ? 0 : 3)];
    ScenarioConductor& conductor = Conductor(scene);
    // Time since the conductor's waitStart; below the limit the page stays.
    if (Platform::TimeGetTime() - conductor.waitStart < limit)
        return 5;
    StopVoice(*box);
    // Same steps as FinishPage, with waitStart also cleared for the next timed wait.
    conductor.GetExecutor().FlushDeferred();
    conductor.waitStart = 0;
    if (AlreadyReadTextManager* marks = AlreadyReadTextManager::GetInstance())
        marks->MarkRead(box->pageScriptFile, box->pageScriptLine);
    return 1;
}

void TextWaitState::PlaySkippedVoice(Scenes::ScenarioScene& scene, Objects::TextBox& box)
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds == nullptr || box.pageVoice.empty())
        return;
    // A failed load leaves the page silent.
    if (!sounds->Load(box.pageVoice, 2, false, true))
        return;
    sounds->AddGainListener(box.pageVoice, &box);
    const std::string& targets = scene.voiceTarget;
    size_t from = 0;
    // voiceTarget lists layer names separated by spaces or commas; empty pieces are skipped, so
    // "a, b" links a and b.
    while (from < targets.size()) {
        const size_t end = targets.find_first_of(" ,", from);
        const std::string word = targets.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!word.empty())
            scene.GetObjectManager().LinkLayerToSound(word, box.pageVoice);
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    sounds->Play(box.pageVoice, false);
}

ScenarioStateId TextWaitState::UpdateSkip(Scenes::ScenarioScene& scene)
{
    Objects::TextBox* box = scene.GetCurrentTextBox();
    if (box == nullptr)
        return 5;
    ScenarioConductor& conductor = Conductor(scene);
    const AlreadyReadTextManager* marks = AlreadyReadTextManager::GetInstance();
    // Only SkipRead stops, and only at a page not marked read; with no read manager, every page
    // counts as unread.
    if (conductor.playMode == PlaySkipRead &&
        (marks == nullptr || !marks->IsRead(box->pageScriptFile, box->pageScriptLine))) {
        conductor.playMode = PlayNormal;
        box->voiceEnded = 0;
        PlaySkippedVoice(scene, *box);
        return 5;
    }
    StopVoice(*box);
    // The page is revealed in full before it is finished.
    if (!box->body.IsRevealed())
        box->body.RevealAll();
    FinishPage(scene, *box);
    return 1;
}

} // namespace Scenario
