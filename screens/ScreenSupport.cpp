#include "screens/ScreenSupport.h"

#include "data/FileManager.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"

namespace Scenes {

bool IsEnterKey(int key) { return key == Input::DIK_RETURN || key == Input::DIK_NUMPADENTER; }

bool TakeInput()
{
    Input::InputManager* input = Input::InputManager::GetInstance();
    if (input == nullptr)
        return true;
    if (input->inputAvailable == 0)
        return false;
    input->inputAvailable = 0;
    return true;
}

std::string ResourcePath(int folderKind, const std::string& name)
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    if (files == nullptr)
        return std::string();
    std::string relative;
    if (!IO::FileManager::NormalizeResourceName(name, relative)) {
        Debug::DebugManager::Log("resource name refused: " + name + "\n");
        return std::string();
    }
    return files->ResolvePath(files->GetPath(folderKind) + relative);
}

void DiscardScene(Scene* scene)
{
    if (SceneManager* manager = SceneManager::GetInstance())
        manager->QueueDeletion(scene);
}

bool SwitchToNamedScene(Scene* from, const std::string& name)
{
    SceneManager* manager = SceneManager::GetInstance();
    Scene* next = manager != nullptr ? manager->CreateScene(name) : nullptr;
    if (next == nullptr) {
        Debug::DebugManager::Log("scene not registered: " + name + "\n");
        return false;
    }
    manager->SwitchScene(next, from);
    return true;
}

} // namespace Scenes
