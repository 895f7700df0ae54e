#include "scene/EngineServices.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/AchievementManager.h"
#include "data/DataBaseManager.h"
#include "data/EventGraphicManager.h"
#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "data/TipsManager.h"
#include "data/VariableManager.h"
#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "input/MouseDecorater.h"
#include "objects/SystemVariables.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/CommandManager.h"
#include "scenario/HistoryManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scene/SystemDataSync.h"
#include "platform/Clock.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"
#include "util/RetiredThreads.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

const Setting::SettingManager* Settings() { return Setting::SettingManager::GetInstance(); }

} // namespace

EngineServices::EngineServices() = default;
EngineServices::~EngineServices() = default;

const std::vector<EngineServices::Step>& EngineServices::StartUpSteps()
{
    using E = EngineServices;
    static const std::vector<Step> steps = {
        {1, "Utility::Random", &E::SeedRandom},
        {2, "device-ready flag := 1", &E::MarkDeviceReady},
        {3, "scene registry", &E::ReadSceneRegistry},
        {4, "Scenario::CommandManager", &E::CreateCommands},
        {5, "IO::DataBaseManager", &E::OpenDataBases},
        {6, "IO::SaveManager", &E::CreateSaveManager},
        {7, "Variable::Preference", &E::CreatePreference},
        {8, "Variable::PlayData", &E::CreatePlayData},
        {9, "IO::PackedFileManager", &E::CreatePackedFiles},
        {10, "Audio::SoundManager", &E::CreateSound},
        {11, "Audio::BgmManager", &E::CreateBgm},
        {12, "Drawing::TextureBoardManager", &E::CreateBoards},
        {13, "Variable::SystemVariableManager", &E::CreateSystemVariables},
        {14, "Variable::VariableManager", &E::CreateVariables},
        {15, "Debug::DebugManager", &E::CreateDebug},
        {16, "Scenario::AlreadyReadTextManager", &E::CreateReadMarks},
        {17, "Scenario::HistoryManager", &E::CreateHistory},
        {18, "preference, voice switches, read marks", &E::LoadPlayerState},
        {19, "Input::MouseDecorater", &E::CreateMouseDecorater},
        {20, "GameData::AchievementManager", &E::CreateAchievements},
        {21, "Effects::EffectManager", &E::CreateEffects},
        {22, "GameData::TipsManager", &E::CreateTips},
        {23, "GameData::EventGraphicManager", &E::CreateEventGraphics},
        {24, "first scene", &E::CreateFirstScene},
        {25, "input listener", &E::ListenToInput},
        {26, "channel gains", &E::SetChannelGains},
        {27, "device-ready flag := 0", &E::AskForDeviceReset},
        {28, "parry sounds", &E::LoadParrySe},
    };
    return steps;
}

const std::vector<EngineServices::Step>& EngineServices::ShutDownSteps()
{
    using E = EngineServices;
    static const std::vector<Step> steps = {
        {1, "system-data writer", &E::StopSystemDataWriter},
        {2, "quick saves", &E::DeleteQuickSaves},
        {3, "preference, voice switches", &E::StorePreference},
        {4, "read marks", &E::StoreReadMarks},
        {5, "system variables", &E::StoreSystemVariables},
        {6, "input listener", &E::StopListening},
        {7, "dialog", &E::CloseDialog},
        {8, "overlay", &E::ReleaseOverlay},
        {9, "scenes", &E::DeleteScenes},
        {10, "picture decode worker, movie opener, script readers", &E::StopWorkers},
        {11, "GameData::AchievementManager", &E::DeleteAchievements},
        {12, "Input::MouseDecorater", &E::DeleteMouseDecorater},
        {13, "GameData::EventGraphicManager, GameData::TipsManager", &E::DeleteGameData},
        {14, "Effects::EffectManager", &E::DeleteEffects},
        {15, "return points, Scenario::HistoryManager", &E::DeleteHistory},
        {16, "Scenario::AlreadyReadTextManager, Variable::VariableManager, Variable::SystemVariableManager",
         &E::DeleteVariables},
        {17, "Scenario::CommandManager", &E::DeleteCommands},
        {18, "Variable::PlayData, Drawing::TextureBoardManager", &E::DeletePlayDataAndBoards},
        {19, "Audio::BgmManager", &E::DeleteBgm},
        {20, "Audio::SoundManager", &E::DeleteSound},
        {21, "Debug::DebugManager", &E::DeleteDebug},
        {22, "IO::PackedFileManager", &E::DeletePackedFiles},
        {23, "Variable::Preference, IO::SaveManager", &E::DeletePreferenceAndSaves},
        {24, "IO::DataBaseManager", &E::CloseDataBases},
    };
    return steps;
}

void EngineServices::StartUp(SceneManager& manager)
{
    for (const Step& step : StartUpSteps()) {
        const bool goOn = (this->*step.run)(manager);
        if (m_observer)
            m_observer(Phase::StartUp, step);
        if (!goOn)
            return;
    }
}

void EngineServices::ShutDown(SceneManager& manager, bool store)
{
    m_storing = store;
    for (const Step& step : ShutDownSteps()) {
        (this->*step.run)(manager);
        if (m_observer)
            m_observer(Phase::ShutDown, step);
    }
    m_storing = false;
    m_canSave = false;
}

// ---------------------------------------------------------------------------
// Start-up

bool EngineServices::SeedRandom(SceneManager&)
{
    Utility::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    return true;
}

bool EngineServices::MarkDeviceReady(SceneManager& manager)
{
    manager.SetDeviceReady(1);
    // The drawing device asks for a reset through the same flag.
    if (Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance())
        graphics->SetDeviceReadyClearer([&manager] { manager.SetDeviceReady(0); });
    return true;
}

bool EngineServices::ReadSceneRegistry(SceneManager& manager)
{
    // The scene classes registered themselves by name during static
    // initialisation; the first creator of a name wins.
    std::vector<Utility::FactoryRegistry<Scene>::Record> records;
    Utility::FactoryRegistry<Scene>::ReadAll(records);
    for (const auto& record : records)
        manager.AddSceneCreator(record.name, record.creator);
    return true;
}

bool EngineServices::CreateCommands(SceneManager&)
{
    // One command per registered tag, made at once.
    m_commands = std::make_unique<Scenario::CommandManager>();
    m_commands->Initialize();
    return true;
}

bool EngineServices::OpenDataBases(SceneManager&)
{
    const IO::DataBaseManager::Config config = IO::DataBaseManager::ConfigFromServices();
    m_dataBase = std::make_unique<IO::DataBaseManager>(config);
    m_dataBase->SetAheadCheck(std::exchange(m_saveCheck, nullptr));
    // The first run is the one that finds no save database, tested before
    // anything is opened.
    m_firstRun = false;
    if (!config.saveFolder.empty()) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(m_dataBase->GetSaveDataBasePath(), error);
        const bool exists = !error && std::filesystem::exists(path, error);
        if (error)
            Debug::DebugManager::LogF("first run check error(%s): %s", path.c_str(), error.message().c_str());
        // When the answer is unknown this is not taken for a first run: the
        // seeding would overwrite the player's system variables.
        m_firstRun = !error && !exists;
    }
    m_dataBase->OpenGameDataBase();
    m_dataBase->OpenSaveDataBase();
    // A file of no bytes replaced by the template held no player's state
    // either: its run starts as a first one.
    m_firstRun = m_firstRun || m_dataBase->WasSaveDataBaseCreated();
    m_dataBase->OpenHistoryDataBase();
    // A game that cannot keep saves does not start: the caller tells the
    // player and ends.
    m_canSave = m_dataBase->IsSaveWritable();
    if (!m_canSave)
        Debug::DebugManager::LogF("save db not usable(%s)", config.saveFolder.c_str());
    return m_canSave;
}

bool EngineServices::CreateSaveManager(SceneManager&)
{
    m_saveManager = std::make_unique<IO::SaveManager>();
    return true;
}

bool EngineServices::CreatePreference(SceneManager&)
{
    m_preference = std::make_unique<Variable::Preference>();
    return true;
}

bool EngineServices::CreatePlayData(SceneManager&)
{
    m_playData = std::make_unique<Variable::PlayData>();
    m_playData->Reset();
    return true;
}

bool EngineServices::CreatePackedFiles(SceneManager&)
{
    const Setting::SettingManager* settings = Settings();
    if (settings == nullptr || settings->System.Pack == 0)
        return true;
    m_packedFiles = std::make_unique<IO::PackedFileManager>();
    if (const IO::FileManager* files = IO::FileManager::GetInstance())
        m_packedFiles->Initialize(files->GetPath(IO::FolderKind::Resource));
    return true;
}

bool EngineServices::CreateSound(SceneManager&)
{
    m_sound = std::make_unique<Audio::SoundManager>();
    m_sound->Initialize();
    m_sound->SetVoiceSwitchSource(m_preference.get());
    // Music that has been heard is a system variable of its name (the music
    // room offers only those).
    m_sound->SetMusicHeardHook([](const std::string& name) {
        if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
            system->SetValue(name, 1);
    });
    return true;
}

bool EngineServices::CreateBgm(SceneManager&)
{
    m_bgm = std::make_unique<Audio::BgmManager>();
    m_bgm->Load(m_dataBase->GetGameDataBase());
    return true;
}

bool EngineServices::CreateBoards(SceneManager&)
{
    m_boards = std::make_unique<Drawing::TextureBoardManager>();
    return true;
}

bool EngineServices::CreateSystemVariables(SceneManager&)
{
    // Seeded from the game database on the first run only, written, and
    // always read back from the save database.
    m_systemVariables = std::make_unique<Variable::SystemVariableManager>();
    if (m_firstRun) {
        m_systemVariables->Initialize(m_dataBase->GetGameDataBase());
        m_systemVariables->Serialize(m_dataBase->GetSaveDataBase());
    }
    m_systemVariables->Deserialize(m_dataBase->GetSaveDataBase());
    return true;
}

bool EngineServices::CreateVariables(SceneManager&)
{
    m_variables = std::make_unique<Variable::VariableManager>();
    m_variables->Initialize(m_dataBase->GetGameDataBase());
    // Objects read and set system variables by name (layouts that show or
    // unlock by a flag) without knowing the data layer.
    Objects::SetSystemVariableHooks(Objects::SystemVariableHooks{
        [](std::string_view name, int32_t& value) {
            const Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
            if (system == nullptr || !system->Contains(std::string(name)))
                return false;
            value = system->GetValue(std::string(name));
            return true;
        },
        [](std::string_view name, int32_t value) {
            if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
                system->SetValue(std::string(name), value);
        }});
    return true;
}

bool EngineServices::CreateDebug(SceneManager&)
{
    // The debug window lists the variables, so it opens after them. Its
    // watches read the system variables and the play variables of this run.
    m_debugManager = std::make_unique<Debug::DebugManager>();
    m_debugManager->SetVariableSources(
        [] {
            std::vector<std::pair<std::string, int>> list;
            if (const Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
                list.assign(system->GetValues().GetAll().begin(), system->GetValues().GetAll().end());
            return list;
        },
        [] {
            std::vector<std::pair<std::string, int>> list;
            if (const Variable::VariableManager* play = Variable::VariableManager::GetInstance())
                list.assign(play->GetValues().GetAll().begin(), play->GetValues().GetAll().end());
            return list;
        });
    m_debugManager->Initialize();
    return true;
}

bool EngineServices::CreateReadMarks(SceneManager&)
{
    m_readMarks = std::make_unique<Scenario::AlreadyReadTextManager>();
    const Setting::SettingManager* settings = Settings();
    m_readMarks->SetTextTags(settings != nullptr ? settings->System.AlreadyReadTextDelimiter : std::string());
    return true;
}

bool EngineServices::CreateHistory(SceneManager&)
{
    m_history = std::make_unique<Scenario::HistoryManager>();
    return true;
}

bool EngineServices::LoadPlayerState(SceneManager&)
{
    SQLite::Connection& save = m_dataBase->GetSaveDataBase();
    m_preference->Deserialize(save);
    m_preference->DeserializeCharacterVoices(save);
    m_readMarks->Load(save);
    if (Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance())
        graphics->SetFullscreenPreference(m_preference->fullscreen != 0);
    // From here on what the player unlocks and reads reaches the file while
    // the game runs, not only at an orderly end.
    if (m_canSave && save.IsOpen()) {
        m_systemDataSync = std::make_unique<SystemDataSync>();
        if (!m_systemDataSync->Start(m_dataBase->GetSaveDataBasePath(), Platform::TimeGetTime()))
            m_systemDataSync.reset();
        else if (m_saveManager != nullptr)
            m_saveManager->SetWriter(&m_systemDataSync->GetWriter());
    }
    return true;
}

void EngineServices::PersistSystemData()
{
    if (m_systemDataSync != nullptr)
        m_systemDataSync->Update(Platform::TimeGetTime());
}

bool EngineServices::PersistSystemDataNow()
{
    return m_systemDataSync != nullptr && m_systemDataSync->LookNow(Platform::TimeGetTime());
}

bool EngineServices::FlushSystemData()
{
    if (m_systemDataSync == nullptr)
        return false;
    m_systemDataSync->Flush();
    return true;
}

bool EngineServices::HasUnwrittenSystemData() const
{
    return m_systemDataSync != nullptr && m_systemDataSync->HasUnwritten();
}

bool EngineServices::CreateMouseDecorater(SceneManager&)
{
    // Reads the designed-cursor choice from the preference; the constructor
    // loads the pictures.
    m_decorater = std::make_unique<Input::MouseDecorater>();
    return true;
}

bool EngineServices::CreateAchievements(SceneManager&)
{
    m_achievements = std::make_unique<GameData::AchievementManager>();
    return true;
}

bool EngineServices::CreateEffects(SceneManager&)
{
    // The effect classes registered themselves by name; their flags come
    // from the game database.
    m_effects = std::make_unique<Effects::EffectManager>();
    m_effects->Initialize();
    return true;
}

bool EngineServices::CreateTips(SceneManager&)
{
    m_tips = std::make_unique<GameData::TipsManager>();
    m_tips->Load(m_dataBase->GetGameDataBase());
    return true;
}

bool EngineServices::CreateEventGraphics(SceneManager&)
{
    m_eventGraphics = std::make_unique<GameData::EventGraphicManager>();
    return true;
}

bool EngineServices::CreateFirstScene(SceneManager& manager)
{
    const Setting::SettingManager* settings = Settings();
    std::string name = settings != nullptr ? settings->System.StartSceneName : std::string();
    // A name no scene answers to would leave a black window that takes no
    // input: the game starts as shipped games do, with the start-up chain
    // (or the title when the chain is missing), and says why.
    if (!manager.HasScene(name)) {
        for (const char* fallback : {"LogoScene", "TitleScene"}) {
            if (!manager.HasScene(fallback))
                continue;
            Debug::DebugManager::LogF("Setting: System/StartSceneName \"%s\" names no scene; starting %s.\n",
                                      Utility::Excerpt(name).c_str(), fallback);
            name = fallback;
            break;
        }
    }
    // Current directly: no OnActivate, no snapshot; the first update
    // initialises it.
    manager.SetCurrentScene(manager.CreateScene(name));
    // Without a start scene every frame does nothing; the player must at
    // least learn why.
    if (manager.GetCurrentScene() == nullptr)
        Debug::DebugManager::LogF("SceneManager: create start scene failed.(%s)\n", name.c_str());
    return true;
}

bool EngineServices::ListenToInput(SceneManager& manager)
{
    // The overlay's and the first scene's object managers registered in
    // their constructors, so they hear each event before the scene manager.
    if (Input::InputManager* input = Input::InputManager::GetInstance()) {
        input->AddMouseListener(&manager);
        input->AddKeyboardListener(&manager);
    }
    return true;
}

bool EngineServices::SetChannelGains(SceneManager&)
{
    m_sound->SetChannelGain(Audio::Bgm, Variable::VolumeGain(m_preference->bgmvolume));
    m_sound->SetChannelGain(Audio::Se, Variable::VolumeGain(m_preference->sevolume));
    m_sound->SetChannelGain(Audio::Voice, Variable::VolumeGain(m_preference->voicevolume));
    return true;
}

bool EngineServices::AskForDeviceReset(SceneManager& manager)
{
    // The first frame resets the device into the stored window or full-screen mode.
    manager.SetDeviceReady(0);
    return true;
}

bool EngineServices::LoadParrySe(SceneManager& manager)
{
    manager.LoadParrySe();
    return true;
}

// ---------------------------------------------------------------------------
// Shutdown. The player's state first, while every database is open; then
// every step deletes only what exists, so a start-up that stopped early
// shuts down as cleanly as a whole one.

bool EngineServices::StopSystemDataWriter(SceneManager&)
{
    // What was handed over is written before the shutdown writes the tables
    // whole, so that no older row lands after them.
    if (m_systemDataSync != nullptr) {
        m_systemDataSync->Stop();
        // Its thread ran the title's deletion of the quick saves, if one was
        // still pending; the next step deletes them itself from here on.
        if (m_saveManager != nullptr)
            m_saveManager->SetWriter(nullptr);
        m_systemDataSync.reset();
    }
    return true;
}

bool EngineServices::DeleteQuickSaves(SceneManager&)
{
    // Quick saves do not outlive the run; the ring goes in one transaction.
    if (CanStore() && m_saveManager != nullptr)
        m_saveManager->DeleteQuickSaves(m_dataBase->GetSaveDataBase());
    return true;
}

bool EngineServices::StorePreference(SceneManager&)
{
    if (m_preference == nullptr)
        return true;
    m_preference->lastquicksaveid = 0;
    // A table that could not be read at start-up is not written back: its
    // defaults would overwrite what the player saved with less.
    if (!CanStore())
        return true;
    if (m_preference->IsLoaded())
        m_preference->Serialize(m_dataBase->GetSaveDataBase());
    if (m_preference->AreVoicesLoaded())
        m_preference->SerializeCharacterVoices(m_dataBase->GetSaveDataBase());
    return true;
}

bool EngineServices::StoreReadMarks(SceneManager&)
{
    // Refuses by itself when its table could not be read.
    if (CanStore() && m_readMarks != nullptr)
        m_readMarks->Save(m_dataBase->GetSaveDataBase());
    return true;
}

bool EngineServices::StoreSystemVariables(SceneManager&)
{
    // Leaves alone each table it could not read whole.
    if (CanStore() && m_systemVariables != nullptr)
        m_systemVariables->Serialize(m_dataBase->GetSaveDataBase());
    return true;
}

bool EngineServices::StopListening(SceneManager& manager)
{
    if (Input::InputManager* input = Input::InputManager::GetInstance()) {
        input->RemoveMouseListener(&manager);
        input->RemoveKeyboardListener(&manager);
    }
    if (Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance())
        graphics->SetDeviceReadyClearer(nullptr);
    return true;
}

bool EngineServices::CloseDialog(SceneManager& manager)
{
    manager.CloseDialog();
    return true;
}

bool EngineServices::ReleaseOverlay(SceneManager& manager)
{
    manager.GetOverlay().ReleaseAll();
    return true;
}

bool EngineServices::DeleteScenes(SceneManager& manager)
{
    manager.DeleteAllScenes();
    return true;
}

bool EngineServices::StopWorkers(SceneManager&)
{
    // The workers that outlive the scenes read the archives, the files and
    // the device: they stop here, before any of those goes. The scenes told
    // their own workers to end (the movies' decoding threads, the script
    // readers, one of which may still read ahead the tag it had in hand when
    // its script closed): they end first, as they may still hand the picture
    // and movie openers work. (The sound's threads end with the sound
    // manager, before the archives.)
    Utility::RetiredThreads::JoinAll();
    if (Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance())
        graphics->StopWorkers();
    return true;
}

bool EngineServices::DeleteAchievements(SceneManager&)
{
    m_achievements.reset();
    return true;
}

bool EngineServices::DeleteMouseDecorater(SceneManager&)
{
    // The pictures go; the pointer is left as it is.
    if (m_decorater != nullptr)
        m_decorater->Release();
    m_decorater.reset();
    return true;
}

bool EngineServices::DeleteGameData(SceneManager&)
{
    m_eventGraphics.reset();
    m_tips.reset();
    return true;
}

bool EngineServices::DeleteEffects(SceneManager&)
{
    // Every scene, with its effects, is gone by now.
    if (m_effects != nullptr)
        m_effects->Clear();
    m_effects.reset();
    return true;
}

bool EngineServices::DeleteHistory(SceneManager&)
{
    // Return points do not outlive the run, nor does the backlog.
    if (m_saveManager != nullptr) {
        if (m_dataBase != nullptr && m_dataBase->GetHistoryDataBase().IsOpen())
            m_saveManager->DeleteHistory(m_dataBase->GetHistoryDataBase());
        m_saveManager->SetNextHistoryId(IO::SaveManager::kFirstHistoryId);
    }
    m_history.reset();
    return true;
}

bool EngineServices::DeleteVariables(SceneManager&)
{
    m_readMarks.reset();
    m_variables.reset();
    Objects::SetSystemVariableHooks({});
    m_systemVariables.reset();
    return true;
}

bool EngineServices::DeleteCommands(SceneManager&)
{
    if (m_commands != nullptr)
        m_commands->Clear();
    m_commands.reset();
    return true;
}

bool EngineServices::DeletePlayDataAndBoards(SceneManager&)
{
    m_playData.reset();
    m_boards.reset();
    return true;
}

bool EngineServices::DeleteBgm(SceneManager&)
{
    m_bgm.reset();
    return true;
}

bool EngineServices::DeleteSound(SceneManager&)
{
    // The destructor joins the maintenance timer.
    if (m_sound != nullptr)
        m_sound->ReleaseAll();
    m_sound.reset();
    return true;
}

bool EngineServices::DeleteDebug(SceneManager&)
{
    // The debug window goes with the main window.
    m_debugManager.reset();
    return true;
}

bool EngineServices::DeletePackedFiles(SceneManager&)
{
    m_packedFiles.reset();
    return true;
}

bool EngineServices::DeletePreferenceAndSaves(SceneManager&)
{
    m_preference.reset();
    m_saveManager.reset();
    return true;
}

bool EngineServices::CloseDataBases(SceneManager&)
{
    if (m_dataBase != nullptr)
        m_dataBase->CloseAll();
    m_dataBase.reset();
    return true;
}

} // namespace Scenes
