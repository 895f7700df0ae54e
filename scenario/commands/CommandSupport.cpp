/*
 * Helpers shared by the tag commands. Most read the scene's conductor (play mode and
 * selectItemFlag) to decide whether a tag acts. StopForPlayer changes the play mode when play
 * reaches a choice or a called scene. None of them keeps state of its own.
 */
#include "scenario/commands/CommandSupport.h"

#include "app/FPSManager.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "objects/TextBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "util/StringUtility.h"

namespace Scenario {

Scenes::ScenarioScene* AsScenarioScene(Scenes::Scene& scene) { return dynamic_cast<Scenes::ScenarioScene*>(&scene); }

bool BuildsInThisMode(const ScenarioConductor& conductor)
{
    // Two booleans compared for equality: true while jumping inside an item block, or while not
    // jumping and outside one; playMode PlayJump with selectItemFlag 0 gives false.
    return (conductor.playMode == PlayJump) == (conductor.selectItemFlag != 0);
}

Scenes::ScenarioScene* SceneOutsideJump(Scenes::Scene& scene)
{
    Scenes::ScenarioScene* owner = AsScenarioScene(scene);
    return owner != nullptr && owner->GetConductor().playMode != PlayJump ? owner : nullptr;
}

bool OutsideJumpAndChoice(const ScenarioConductor& conductor)
{
    return conductor.playMode != PlayJump && conductor.selectItemFlag == 0;
}

bool IsSkipping(int playMode) { return playMode == PlaySkipRead || playMode == PlaySkipAll; }

std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    Utility::SplitString(names, text, " ,\t");
    // Every empty piece is erased, so "a, b" gives just "a" and "b", whatever SplitString leaves
    // between the comma and the blank.
    std::erase(names, std::string());
    return names;
}

bool StopForPlayer(Scenes::ScenarioScene& scene)
{
    ScenarioConductor& conductor = scene.GetConductor();
    const bool jumping = conductor.playMode == PlayJump;
    if (jumping)
        scene.StopJump();
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    // Only outside a jump can selectstop keep the mode; with no preference instance, play still
    // becomes normal.
    if (!jumping && preference != nullptr && preference->selectstop == 0)
        return false;
    conductor.playMode = PlayNormal;
    if (Objects::TextBox* box = scene.GetCurrentTextBox()) {
        box->ReleaseAutoButton();
        box->ReleaseSkipButton();
    }
    return true;
}

int GameFrameRate()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    // With no settings manager, 0 is passed and UsableFps decides the rate.
    return Times::FPSManager::UsableFps(settings != nullptr ? settings->System.GameFps : 0);
}

} // namespace Scenario
