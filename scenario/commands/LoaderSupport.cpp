#include "scenario/commands/LoaderSupport.h"

#include "data/FileManager.h"
#include "debug/DebugManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace Scenario {

bool ResourceName(std::string_view name, const char* tag, std::string& relative)
{
    if (IO::FileManager::NormalizeResourceName(name, relative))
        return true;
    Debug::DebugManager::LogF("%s: bad resource name.(%.*s)", tag, static_cast<int>(name.size()), name.data());
    return false;
}

Objects::ObjectManager* ManagerOrCurrent(Objects::ObjectManager* manager)
{
    if (manager != nullptr)
        return manager;
    Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    Scenes::Scene* current = scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
    return current != nullptr ? &current->GetObjectManager() : nullptr;
}

} // namespace Scenario
