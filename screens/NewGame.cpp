#include "screens/NewGame.h"

#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/ScreenSupport.h"

namespace Scenes {

std::string NewGameScript(const std::string& scriptFile)
{
    if (!scriptFile.empty())
        return scriptFile;
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    return settings != nullptr ? settings->System.StartScriptFile : std::string();
}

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
    const std::string script = NewGameScript(scriptFile);
    // Checked before `from` is left: a game that cannot begin keeps the
    // player where they are.
    if (!Scenario::ScenarioParser::CanOpen(script)) {
        Debug::DebugManager::LogF("new game not started: its script \"%s\" does not open\n", script.c_str());
        return false;
    }
    auto* scene = CreateSceneAs<ScenarioScene>(VessaneScenarioScene::SceneName);
    if (scene == nullptr)
        return false;
    manager->SwitchScene(scene, from);
    manager->ClearPendingInitialization();
    scene->Initialize();
    // Gone since the check: the title rather than a page with nothing to play.
    if (!scene->GetConductor().Start(script))
        scene->ExitScenario();
    return true;
}

} // namespace Scenes
