/*
 * Helpers shared by the extras screens: preparing game-database statements with logging once per
 * table, bounding and reading back numbered control names, and letting a handler act only for the
 * scene in front. It also holds the moves between galleries, replays and the extras menu. Each
 * helper looks up its manager singleton itself, and most do nothing or return null, false or 0
 * when that manager is absent. OpenReplay and LeaveGallery drive SceneManager directly: a replay
 * is activated over its gallery and initialised at once, and a gallery leaves either to its parent
 * or to a newly made menu.
 */
#include "screens/ExtrasSupport.h"

#include <cctype>

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/DataBaseManager.h"
#include "data/SQLiteConnection.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "debug/DebugManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioScene.h"
#include "screens/ScreenSupport.h"

namespace Scenes {

std::unique_ptr<SQLite::PreparedStatement> PrepareGameStatement(const char* sceneName, const char* table,
                                                                const std::string& sql,
                                                                std::set<std::string>& logged)
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return nullptr;
    auto statement = databases->GetGameDataBase().Prepare(sql);
    // The table goes into `logged` only when preparing failed, and insert reports true only the
    // first time, so a screen that prepares again on every refresh logs each missing table once.
    if (statement == nullptr && logged.insert(table).second)
        Debug::DebugManager::LogF("%s: table %s not readable\n", sceneName, table);
    return statement;
}

int ClampControlCount(int64_t count, const char* sceneName, const char* what)
{
    if (count >= 0 && count <= kMaxNumberedControls)
        return static_cast<int>(count);
    // Example: a count of -5 gives 0 and a count of 150 gives 99, and both are logged with the
    // count as read.
    const int clamped = count < 0 ? 0 : kMaxNumberedControls;
    Debug::DebugManager::LogF("%s: %s %lld outside 0..%d, %d used\n", sceneName, what, static_cast<long long>(count),
                              kMaxNumberedControls, clamped);
    return clamped;
}

int ReadControlNumber(const std::string& name, const std::string& prefix)
{
    // A name no longer than the prefix, such as the bare prefix, has no number and gives -1.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    // At most three digits: the names are made from counts of 0..99.
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 3)
        return -1;
    // Example with the prefix "item": "item07" gives 7 and "item123" gives 123, while "item1234"
    // and "item7a" give -1.
    int number = 0;
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool TakeInputFor(const Scene* scene)
{
    const SceneManager* manager = SceneManager::GetInstance();
    // Checked before TakeInput, so a scene behind another, or one being deleted, never uses up the
    // frame's input.
    if (manager == nullptr || manager->GetCurrentScene() != scene || manager->IsPendingDeletion(scene))
        return false;
    return TakeInput();
}

bool CallChild(Scene* parent, Scene* child)
{
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr || child == nullptr)
        return false;
    manager->CallScene(child, parent);
    return true;
}

int SystemValue(const std::string& name)
{
    const Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    return system != nullptr ? system->GetValue(name) : 0;
}

void PlaySelectSe()
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (sounds == nullptr || settings == nullptr)
        return;
    sounds->StopType(Audio::Se);
    const std::string& se = settings->Special.SelectSe;
    if (!se.empty() && sounds->Load(se, Audio::Se, false, true))
        sounds->Play(se, false);
}

bool LeaveIfAsked(Scene& scene, bool& leave)
{
    if (!leave)
        return false;
    // Cleared before Back, so a later update does not leave a second time.
    leave = false;
    scene.Back(nullptr);
    return true;
}

bool IsCurrentScene(const Scene& scene)
{
    const SceneManager* manager = SceneManager::GetInstance();
    return manager != nullptr && manager->GetCurrentScene() == &scene && !manager->IsPendingDeletion(&scene);
}

ScenarioScene* OpenReplay(Scene& gallery, const std::string& sceneName, const std::string& scriptFile)
{
    // Checked before any snapshot or activation, so a failure leaves the scene stack as it was.
    if (!Scenario::ScenarioParser::CanOpen(scriptFile)) {
        Debug::DebugManager::LogF("%s: replay of \"%s\" not started: its script does not open\n", sceneName.c_str(),
                                  scriptFile.c_str());
        return nullptr;
    }
    ScenarioScene* replay = CreateSceneAs<ScenarioScene>(sceneName);
    if (replay == nullptr)
        return nullptr;
    PlaySelectSe();
    SceneManager* manager = SceneManager::GetInstance();
    manager->AddSnapshot();
    replay->SetParent(&gallery);
    manager->ActivateScene(replay, &gallery);
    // Initialised now, not at the next update: the conductor starts on the
    // row's script right after.
    manager->ClearPendingInitialization();
    replay->Initialize();
    if (!replay->GetConductor().Start(scriptFile)) {
        // Gone since the check: back to the gallery at once.
        replay->ExitScenario();
        return nullptr;
    }
    return replay;
}

void ResumeMenuMusic()
{
    // Stops any music still playing, then restarts what the BgmManager holds as current, and
    // releases voices last. Each manager is looked up on its own and skipped when absent.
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
    // A gallery with a parent returns to it. One with no parent is replaced by a new
    // SpecialMenuScene.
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
