/*
 * Runs a choice. Entering builds captions from the scene's collected case items, hands them to the
 * conductor's choice list and forces the dialogue window open. Each update keeps the toolbar's
 * skip, auto and jump buttons off and steps the list until it finishes. ApplyChoice then reads the
 * chosen item, finds its block's line in the current script, adds its points to each named
 * variable (with a burst and a sound for a rise), clears the cases, leaves the state and jumps.
 * Leaving finalises the list, restores the buttons and lowers the jump lock that entering raised.
 */
#include "scenario/SelectState.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "data/VariableManager.h"
#include "debug/DebugManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "objects/ObjectManager.h"
#include "objects/SelectObject.h"
#include "objects/TextBox.h"
#include "scenario/BlockSearcher.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/IfCommand.h"
#include "scenario/commands/ScriptVariables.h"
#include "util/Point.h"
#include "util/StringUtility.h"

namespace Scenario {

namespace {

// Removed from an affection variable's name to give the character name that is looked for among
// the standing pictures.
constexpr const char* kAffectionWord = "好感度";
// The standing-picture layers, "立ち絵左外" to "立ち絵４".
constexpr int kFirstStandingLayer = 3;
constexpr int kLastStandingLayer = 13;

void SetButtonEnabled(Objects::TextBox& box, const char* name, int enabled)
{
    if (Controls::Button* button = box.FindButton(name))
        button->enabled = enabled;
}

void SetChoiceOpen(int open)
{
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->jumpLock = open;
}

// Erases every occurrence; the search restarts at the erase point, so adjacent copies, as in "XX"
// for the word "X", are all removed.
std::string WithoutWord(std::string text, const std::string& word)
{
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
        text.erase(at, word.size());
    return text;
}

// Layers are searched from kFirstStandingLayer to kLastStandingLayer, each in GetLayerObjects
// order, and the first object whose name contains the character name wins; an empty name matches
// the first object found.
Objects::Object* FindStandingPicture(Objects::ObjectManager& objects, const std::string& characterName)
{
    std::vector<Objects::Object*> layer;
    for (int index = kFirstStandingLayer; index <= kLastStandingLayer; ++index) {
        layer.clear();
        objects.GetLayerObjects(index, layer);
        for (Objects::Object* object : layer)
            if (object != nullptr && object->name.find(characterName) != std::string::npos)
                return object;
    }
    return nullptr;
}

// Plays the setting's LoveUpSe as a sound effect; nothing plays when the setting is empty, a
// manager is missing or the load fails.
void PlayAffectionSound()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (settings == nullptr || sounds == nullptr || settings->System.LoveUpSe.empty())
        return;
    const std::string& name = settings->System.LoveUpSe;
    if (sounds->Load(name, Audio::Se, false, true))
        sounds->Play(name, false);
}

} // namespace

void SelectState::Enter(Scenes::ScenarioScene& scene)
{
    std::vector<std::string> captions;
    captions.reserve(scene.caseItems.size());
    for (const auto& item : scene.caseItems)
        captions.push_back(item->argument.empty() ? item->value : item->value + ";" + item->argument);
    // The list pointer is kept for the whole wait; without a list the state still runs, and Update
    // applies the choice at once.
    m_select = scene.GetConductor().GetSelectObject();
    if (m_select != nullptr)
        m_select->Create(captions);
    else
        Debug::DebugManager::LogF("scenario: no choice list named %s\n", scene.GetConductor().selectUiName.c_str());
    // A choice always uses the window named "dialogue".
    scene.currentTextBoxName = "dialogue";
    // The message board's held-hidden window counts as hidden here: a choice
    // always shows its window.
    if (Objects::TextBox* box = scene.GetCurrentTextBox(); box != nullptr && box->state >= Objects::TextBoxClosing)
        box->SetState(Objects::TextBoxOpening);
    // Raises PlayData's jumpLock for as long as the choice is open; Leave lowers it.
    SetChoiceOpen(1);
}

void SelectState::Leave(Scenes::ScenarioScene& scene)
{
    if (m_select != nullptr)
        m_select->Finalize();
    // Cleared so the next choice starts from an empty case list.
    scene.ClearCaseItems();
    if (Objects::TextBox* box = scene.GetCurrentTextBox()) {
        SetButtonEnabled(*box, "tbU_SKIP", 1);
        SetButtonEnabled(*box, "tbU_AUTO", 1);
        const Variable::Preference* preference = Variable::Preference::GetInstance();
        // Jump comes back only when jumpmode allows it, or when there is no preference.
        SetButtonEnabled(*box, "tbU_JUMP", preference == nullptr || preference->jumpmode != 0 ? 1 : 0);
    }
    SetChoiceOpen(0);
}

ScenarioStateId SelectState::Update(Scenes::ScenarioScene& scene)
{
    // Set on every update, not only on entry, so the three buttons stay off for the whole wait.
    if (Objects::TextBox* box = scene.GetCurrentTextBox()) {
        SetButtonEnabled(*box, "tbU_SKIP", 0);
        SetButtonEnabled(*box, "tbU_AUTO", 0);
        SetButtonEnabled(*box, "tbU_JUMP", 0);
    }
    if (m_select != nullptr) {
        m_select->Update();
        // The list is still open, so the state returns its own id and keeps waiting.
        if (!m_select->IsFinished())
            return Id;
    }
    // Without a list nothing could ever be chosen: the choice is applied as
    // if the first item had been, rather than waiting for good.
    return ApplyChoice(scene);
}

ScenarioStateId SelectState::ApplyChoice(Scenes::ScenarioScene& scene)
{
    ScenarioConductor& conductor = scene.GetConductor();
    // Without a list, the first item (index 0) is applied.
    const int chosen = m_select != nullptr ? m_select->GetCursor() : 0;
    // Example: with three cases, a cursor of 3 or of -1 takes this branch.
    if (chosen < 0 || static_cast<size_t>(chosen) >= scene.caseItems.size()) {
        // A list that reports a box the case list does not hold: nothing is
        // applied and the script goes on after the choice.
        Debug::DebugManager::LogF("scenario: choice %d outside the %d collected cases; none applied\n", chosen,
                                  static_cast<int>(scene.caseItems.size()));
        scene.ClearCaseItems();
        Leave(scene);
        return 1;
    }
    // Taken by value, so the item stays valid after ClearCaseItems below.
    const Scenes::ScenarioScene::CaseItem item = *scene.caseItems[static_cast<size_t>(chosen)];
    // A choice always continues in the script that holds it.
    const std::string file = conductor.scriptFile;
    std::uint32_t line = 0;
    if (!item.block.empty()) {
        std::uint64_t position = 0;
        if (BlockSearcher().Find(file, item.block, position, line, "block") == 0)
            Debug::DebugManager::LogF("<select>：blockが見つかりません。(%s:%s)\n", file.c_str(), item.block.c_str());
    }
    if (!item.name.empty()) {
        std::vector<std::string> names;
        // Several variables may share one choice: "A;B" gives each of them the same points.
        Utility::SplitString(names, item.name, ";");
        Variable::VariableManager* variables = Variable::VariableManager::GetInstance();
        for (const std::string& name : names) {
            if (variables != nullptr) {
                // A variable not yet set counts as 0, so 3 points make it 3; the sum goes through
                // Saturated before it is stored.
                const std::int64_t current = variables->GetValues().Contains(name) ? variables->GetValue(name) : 0;
                variables->SetValue(name, Saturated(current + item.point));
            }
            // Only a rise shows the burst and plays the sound, once for each named variable; a
            // fall or a zero changes the value quietly.
            if (item.point > 0) {
                ShowAffectionRise(scene, name);
                PlayAffectionSound();
            }
        }
    }
    // The cases are cleared and the state is left before the jump, so the jump starts with the
    // toolbar restored and the jump lock down.
    scene.ClearCaseItems();
    Leave(scene);
    // The searched line is unsigned; it is capped at INT32_MAX to fit the conductor's signed line.
    const auto target = static_cast<std::int32_t>(std::min<std::uint32_t>(line, INT32_MAX));
    // Reopening closes what plays first; a script that does not open leaves
    // nothing to play, and the scenario is left as a jump leaves it.
    if (!conductor.JumpToLine(file, target))
        return EndScenario(scene);
    // The conductor's own change from this state follows the answer of
    // Update.
    conductor.stateId = Id;
    // PlayData's script position is set to the jump target as well.
    if (Variable::PlayData* play = Variable::PlayData::GetInstance()) {
        play->scriptFile = file;
        play->scriptLine = target;
    }
    return 1;
}

void SelectState::ShowAffectionRise(Scenes::ScenarioScene& scene, const std::string& variableName)
{
    const std::string character = WithoutWord(variableName, kAffectionWord);
    Objects::Object* picture = FindStandingPicture(scene.GetObjectManager(), character);
    Effects::EffectManager* effects = Effects::EffectManager::GetInstance();
    if (picture == nullptr || effects == nullptr)
        return;
    // The effect is placed at the picture's position, converted to integers.
    const Utility::Point at{static_cast<std::int32_t>(picture->x), static_cast<std::int32_t>(picture->y)};
    Effects::Effect* effect = effects->CreateEffect(AffectionRiseEffect, "", "", &scene, &at);
    if (effect == nullptr)
        return;
    Effects::Effect::AddToLayer(effect);
}

void SelectState::Draw(Scenes::ScenarioScene&)
{
    if (m_select != nullptr)
        m_select->Draw();
}

void SelectState::OnLeftButtonDown(Scenes::ScenarioScene& scene, const Utility::Point& point)
{
    // The base class handles the toolbar first; the list then receives the same point.
    BoxForwardingState::OnLeftButtonDown(scene, point);
    if (m_select != nullptr)
        m_select->OnLeftButtonDown(&point);
}

void SelectState::OnLeftButtonUp(Scenes::ScenarioScene& scene, const Utility::Point& point)
{
    BoxForwardingState::OnLeftButtonUp(scene, point);
    if (m_select != nullptr)
        m_select->OnLeftButtonUp(&point);
}

void SelectState::OnMouseMove(Scenes::ScenarioScene& scene, const Utility::Point& point)
{
    BoxForwardingState::OnMouseMove(scene, point);
    if (m_select != nullptr)
        m_select->OnMouseMove(&point);
}

// Keys go only to the list, not to the base class.
void SelectState::OnKeyDown(Scenes::ScenarioScene&, int key)
{
    if (m_select != nullptr)
        m_select->OnKeyDown(key);
}

} // namespace Scenario
