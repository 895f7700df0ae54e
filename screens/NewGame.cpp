#include "screens/NewGame.h"

#include "data/SettingManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "screens/ScreenSupport.h"

namespace Scenes {
namespace {

// The game's main scenario scene.
constexpr const char* ScenarioSceneName = "ScenarioScene";

} // namespace

bool StartNewGame(Scene* from)
{
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr)
        return false;
    auto* scene = CreateSceneAs<ScenarioScene>(ScenarioSceneName);
    if (scene == nullptr)
        return false;
    manager->SwitchScene(scene, from);
    manager->ClearPendingInitialization();
    scene->Initialize();
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    scene->GetConductor().Start(settings != nullptr ? settings->System.StartScriptFile : std::string());
    return true;
}

} // namespace Scenes
