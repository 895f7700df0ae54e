#include "scenario/commands/CommandSupport.h"

#include "app/FPSManager.h"
#include "data/SettingManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"

namespace Scenario {

Scenes::ScenarioScene* AsScenarioScene(Scenes::Scene& scene) { return dynamic_cast<Scenes::ScenarioScene*>(&scene); }

bool BuildsInThisMode(const ScenarioConductor& conductor)
{
    return (conductor.playMode == PlayJump) == (conductor.selectItemFlag != 0);
}

int GameFrameRate()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    return Times::FPSManager::UsableFps(settings != nullptr ? settings->System.GameFps : 0);
}

} // namespace Scenario
