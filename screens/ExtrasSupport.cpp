#include "screens/ExtrasSupport.h"

#include <algorithm>
#include <vector>

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/DataBaseManager.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "scenario/ScenarioScene.h"
#include "screens/ScreenSupport.h"
#include "util/StringUtility.h"

namespace Scenes {

int ReadNameNumber(std::string_view name, std::string_view prefix, size_t width)
{
    if (name.substr(0, prefix.size()) != prefix)
        return -1;
    std::string_view rest = name.substr(prefix.size());
    if (rest.size() > width)
        rest = rest.substr(0, width);
    bool read = false;
    const int number = Utility::ReadInt(rest, &read);
    return read ? number : -1;
}

int ClampControlCount(int64_t count, const std::string& screen, const std::string& what)
{
    const int64_t clamped = std::clamp<int64_t>(count, 0, 99);
    if (clamped != count)
        Debug::DebugManager::Log(screen + ": " + what + " " + std::to_string(count) + " clamped to " +
                                 std::to_string(clamped) + "\n");
    return static_cast<int>(clamped);
}

int UnlockValue(const std::string& flagName)
{
    const Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    return system != nullptr ? system->GetValue(flagName) : 0;
}

bool IsUnlockConditionMet(const std::string& condition)
{
    const bool anyOf = condition.find('|') != std::string::npos;
    std::vector<std::string> names;
    Utility::SplitString(names, condition, anyOf ? "|" : "&");
    const auto set = [](const std::string& name) { return UnlockValue(name) > 0; };
    return anyOf ? std::any_of(names.begin(), names.end(), set) : std::all_of(names.begin(), names.end(), set);
}

std::unique_ptr<SQLite::PreparedStatement> PrepareGameQuery(const std::string& sql, const std::string& screen,
                                                            const std::string& table, bool& logged)
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    std::unique_ptr<SQLite::PreparedStatement> statement =
        databases != nullptr ? databases->GetGameDataBase().Prepare(sql) : nullptr;
    if (statement == nullptr && !logged) {
        logged = true;
        Debug::DebugManager::Log(screen + ": table " + table + " not read\n");
    }
    return statement;
}

bool LoadScreenLayout(Scene& scene, const std::string& layout, const std::string& screen)
{
    scene.ResetCamera();
    const bool loaded = scene.GetLayout().Load(layout);
    scene.GetLayout().visible = 1;
    scene.GetLayout().alpha = 255;
    scene.BindSystemButtons();
    if (!loaded)
        Debug::DebugManager::Log(screen + ": layout " + layout + " missing\n");
    return loaded;
}

bool LeaveForMissingLayout(Scene& scene, bool& pending)
{
    if (!pending)
        return false;
    pending = false;
    scene.Back(nullptr);
    return true;
}

bool IsCurrentScene(const Scene& scene)
{
    const SceneManager* manager = SceneManager::GetInstance();
    return manager != nullptr && manager->GetCurrentScene() == &scene && !manager->IsPendingDeletion(&scene);
}

ScenarioScene* OpenReplay(Scene& gallery, const std::string& sceneName)
{
    ScenarioScene* replay = CreateSceneAs<ScenarioScene>(sceneName);
    if (replay == nullptr)
        return nullptr;
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance()) {
        sounds->StopType(Audio::Se);
        const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
        const std::string select = settings != nullptr ? settings->Special.SelectSe : std::string();
        if (!select.empty() && sounds->Load(select, Audio::Se, false, true))
            sounds->Play(select, false);
    }
    SceneManager* manager = SceneManager::GetInstance();
    manager->AddSnapshot();
    replay->SetParent(&gallery);
    manager->ActivateScene(replay, &gallery);
    // Initialised now, not at the next update: the conductor starts on the
    // row's script right after.
    manager->ClearPendingInitialization();
    replay->Initialize();
    return replay;
}

void ResumeMenuMusic()
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->StopType(Audio::Bgm);
    if (Audio::BgmManager* bgm = Audio::BgmManager::GetInstance())
        bgm->PlayCurrentBgm();
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseType(Audio::Voice);
}

bool LeaveGallery(Scene& gallery, const std::string& screen)
{
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr)
        return false;
    if (gallery.GetParent() != nullptr) {
        manager->ReturnScene(&gallery);
        return true;
    }
    Scene* menu = manager->CreateScene("SpecialMenuScene");
    if (menu == nullptr) {
        Debug::DebugManager::Log(screen + ": no scene \"SpecialMenuScene\" to go back to\n");
        return false;
    }
    manager->SwitchScene(menu, &gallery);
    return true;
}

} // namespace Scenes
