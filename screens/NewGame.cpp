#include "screens/NewGame.h"

#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/ScreenSupport.h"

namespace Scenes {

bool StartNewGame(Scene* from, const std::string& givenName, const std::string& familyName,
                  const std::string& scriptFile)
{
    if (Variable::PlayData* play = Variable::PlayData::GetInstance()) {
        play->givenName = givenName;
        play->familyName = familyName;
    }
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr)
        return false;
    auto* scene = CreateSceneAs<ScenarioScene>(VessaneScenarioScene::SceneName);
    if (scene == nullptr)
        return false;
    manager->SwitchScene(scene, from);
    manager->ClearPendingInitialization();
    scene->Initialize();
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (!scriptFile.empty())
        scene->GetConductor().Start(scriptFile);
    else
        scene->GetConductor().Start(settings != nullptr ? settings->System.StartScriptFile : std::string());
    return true;
}

} // namespace Scenes
