#include "scene/SceneManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <filesystem>

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/AchievementManager.h"
#include "data/DataBaseManager.h"
#include "data/EventGraphicManager.h"
#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/SaveManager.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "data/TipsManager.h"
#include "data/VariableManager.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "platform/Clock.h"
#include "scene/SnapshotObject.h"
#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "input/InputManager.h"
#include "input/MouseDecorater.h"
#include "objects/Dialog.h"
#include "objects/Object.h"
#include "objects/SystemVariables.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/CommandManager.h"
#include "scene/Scene.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Scenes {
namespace {

template <class T>
bool ContainsPointer(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

SceneManager::SceneManager() = default;

SceneManager::~SceneManager()
{
    // Finalize has normally run; anything left is released here so that a
    // manager destroyed early (a failed start-up, a test) leaks nothing.
    CloseDialog();
    for (Scene* scene : m_scenes) {
        scene->Finalize();
        delete scene;
    }
    m_scenes.clear();
}

// ---------------------------------------------------------------------------
// Input forwarding

void SceneManager::OnLeftButtonDown(const Utility::Point* cursor)
{
    if (m_dialog != nullptr)
        m_dialog->OnLeftButtonDown(cursor);
    else if (m_currentScene != nullptr)
        m_currentScene->OnLeftButtonDown(cursor);
}

void SceneManager::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (m_dialog != nullptr)
        m_dialog->OnLeftButtonUp(cursor);
    else if (m_currentScene != nullptr)
        m_currentScene->OnLeftButtonUp(cursor);
}

void SceneManager::OnRightButtonDown(const Utility::Point* cursor)
{
    if (m_dialog != nullptr)
        m_dialog->OnRightButtonDown(cursor);
    else if (m_currentScene != nullptr)
        m_currentScene->OnRightButtonDown(cursor);
}

void SceneManager::OnRightButtonUp(const Utility::Point* cursor)
{
    if (m_dialog != nullptr)
        m_dialog->OnRightButtonUp(cursor);
    else if (m_currentScene != nullptr)
        m_currentScene->OnRightButtonUp(cursor);
}

void SceneManager::OnWheel(int delta)
{
    if (m_dialog != nullptr)
        m_dialog->OnWheel(delta);
    else if (m_currentScene != nullptr)
        m_currentScene->OnWheel(delta);
}

void SceneManager::OnMouseMove(const Utility::Point* cursor)
{
    if (m_dialog != nullptr)
        m_dialog->OnMouseMove(cursor);
    else if (m_currentScene != nullptr)
        m_currentScene->OnMouseMove(cursor);
}

void SceneManager::OnKeyDown(int key)
{
    if (m_currentScene != nullptr)
        m_currentScene->OnKeyDown(key);
}

void SceneManager::OnKeyUp(int key)
{
    if (m_currentScene != nullptr)
        m_currentScene->OnKeyUp(key);
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void SceneManager::Initialize()
{
    Utility::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    m_deviceReady = 1;

    // The scene classes registered themselves by name during static
    // initialisation; the first creator of a name wins.
    std::vector<Utility::FactoryRegistry<Scene>::Record> records;
    Utility::FactoryRegistry<Scene>::ReadAll(records);
    for (const auto& record : records)
        AddSceneCreator(record.name, record.creator);

    // One command per registered tag, made at once.
    m_commands = std::make_unique<Scenario::CommandManager>();
    m_commands->Initialize();

    // The drawing device asks for a reset through the device-ready flag.
    if (Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance())
        graphics->SetDeviceReadyClearer([this] { m_deviceReady = 0; });

    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();

    // The databases: the first run is the one that finds no save database.
    IO::DataBaseManager::Config config;
    if (const IO::FileManager* files = IO::FileManager::GetInstance()) {
        config.gameFolder = files->GetPath(IO::FolderKind::Base);
        config.saveFolder = files->GetPath(IO::FolderKind::SaveData);
    }
    if (settings != nullptr) {
        config.gameDataCrypt = settings->System.GameDataCrypt != 0;
        config.saveDataCrypt = settings->System.SaveDataCrypt != 0;
    }
    m_dataBase = std::make_unique<IO::DataBaseManager>(config);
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
    m_dataBase->OpenHistoryDataBase();
    m_saveManager = std::make_unique<IO::SaveManager>();
    // A game that cannot keep saves does not start: the caller tells the
    // player and ends.
    m_canSave = m_dataBase->IsSaveWritable();
    if (!m_canSave) {
        Debug::DebugManager::LogF("save db not writable(%s)", config.saveFolder.c_str());
        return;
    }

    m_preference = std::make_unique<Variable::Preference>();

    if (settings != nullptr && settings->System.Pack != 0) {
        m_packedFiles = std::make_unique<IO::PackedFileManager>();
        if (const IO::FileManager* files = IO::FileManager::GetInstance())
            m_packedFiles->Initialize(files->GetPath(IO::FolderKind::Resource));
    }

    m_sound = std::make_unique<Audio::SoundManager>();
    m_sound->Initialize();
    m_sound->SetVoiceSwitchSource(m_preference.get());
    // Music that has been heard is a system variable of its name (the music
    // room offers only those).
    m_sound->SetMusicHeardHook([](const std::string& name) {
        if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
            system->SetValue(name, 1);
    });

    m_bgm = std::make_unique<Audio::BgmManager>();
    m_bgm->Load(m_dataBase->GetGameDataBase());

    m_boards = std::make_unique<Drawing::TextureBoardManager>();

    // The system variables are seeded from the game database on the first run
    // only, written, and always read back from the save database.
    m_systemVariables = std::make_unique<Variable::SystemVariableManager>();
    if (m_firstRun) {
        m_systemVariables->Initialize(m_dataBase->GetGameDataBase());
        m_systemVariables->Serialize(m_dataBase->GetSaveDataBase());
    }
    m_systemVariables->Deserialize(m_dataBase->GetSaveDataBase());
    m_variables = std::make_unique<Variable::VariableManager>();
    m_variables->Initialize(m_dataBase->GetGameDataBase());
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

    m_readMarks = std::make_unique<Scenario::AlreadyReadTextManager>();
    if (settings != nullptr)
        m_readMarks->SetTextTags(settings->System.AlreadyReadTextDelimiter);
    else
        m_readMarks->SetTextTags("");

    m_preference->Deserialize(m_dataBase->GetSaveDataBase());
    m_preference->DeserializeCharacterVoices(m_dataBase->GetSaveDataBase());
    m_readMarks->Load(m_dataBase->GetSaveDataBase());
    if (Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance())
        graphics->SetFullscreenPreference(m_preference->fullscreen != 0);

    // The pointer's looks read the designed-cursor choice from the
    // preference, so they come after it; the constructor loads the pictures.
    m_decorater = std::make_unique<Input::MouseDecorater>();

    m_achievements = std::make_unique<GameData::AchievementManager>();
    // The effect classes registered themselves by name; their flags come
    // from the game database.
    m_effects = std::make_unique<Effects::EffectManager>();
    m_effects->Initialize();
    m_tips = std::make_unique<GameData::TipsManager>();
    m_tips->Load(m_dataBase->GetGameDataBase());
    m_eventGraphics = std::make_unique<GameData::EventGraphicManager>();

    // The first scene becomes current directly: no OnActivate, no snapshot.
    // It is initialised by the first update.
    if (settings != nullptr)
        m_currentScene = CreateScene(settings->System.StartSceneName);

    if (Input::InputManager* input = Input::InputManager::GetInstance()) {
        input->AddMouseListener(this);
        input->AddKeyboardListener(this);
    }

    m_sound->SetChannelGain(Audio::Bgm, Variable::VolumeGain(m_preference->bgmvolume));
    m_sound->SetChannelGain(Audio::Se, Variable::VolumeGain(m_preference->sevolume));
    m_sound->SetChannelGain(Audio::Voice, Variable::VolumeGain(m_preference->voicevolume));

    // The first frame resets the device into the stored window or full-screen mode.
    m_deviceReady = 0;
    LoadParrySe();
}

void SceneManager::Finalize()
{
    // The player's state first, while every database is open. A table that
    // could not be read at start-up is not written back: its defaults would
    // overwrite what the player saved with less.
    if (m_dataBase != nullptr && m_canSave) {
        SQLite::Connection& save = m_dataBase->GetSaveDataBase();
        // Quick saves do not outlive the run.
        if (m_saveManager != nullptr)
            m_saveManager->DeleteQuickSaves(save);
        if (m_preference != nullptr) {
            m_preference->lastquicksaveid = 0;
            if (m_preference->IsLoaded())
                m_preference->Serialize(save);
            if (m_preference->AreVoicesLoaded())
                m_preference->SerializeCharacterVoices(save);
        }
        // Refuses by itself when its table could not be read.
        if (m_readMarks != nullptr)
            m_readMarks->Save(save);
        // Leaves alone each table it could not read whole.
        if (m_systemVariables != nullptr)
            m_systemVariables->Serialize(save);
    }
    m_canSave = false;

    if (Input::InputManager* input = Input::InputManager::GetInstance()) {
        input->RemoveMouseListener(this);
        input->RemoveKeyboardListener(this);
    }
    CloseDialog();
    m_overlay.ReleaseAll();
    for (Scene* scene : m_scenes) {
        scene->OnDeactivate();
        scene->Finalize();
        delete scene;
    }
    m_scenes.clear();
    m_pendingInitialization.clear();
    m_pendingDeletion.clear();
    m_currentScene = nullptr;

    m_achievements.reset();
    // The pictures go; the pointer is left as it is.
    if (m_decorater != nullptr) {
        m_decorater->Release();
        m_decorater.reset();
    }
    m_eventGraphics.reset();
    m_tips.reset();
    // Every scene, with its effects, is gone by now.
    if (m_effects != nullptr) {
        m_effects->Clear();
        m_effects.reset();
    }
    m_readMarks.reset();
    m_variables.reset();
    Objects::SetSystemVariableHooks({});
    m_systemVariables.reset();
    if (m_commands != nullptr) {
        m_commands->Clear();
        m_commands.reset();
    }
    m_boards.reset();
    m_bgm.reset();
    if (m_sound != nullptr) {
        m_sound->ReleaseAll();
        m_sound.reset();
    }
    // The debug window goes with the main window.
    m_debugManager.reset();
    m_packedFiles.reset();
    m_preference.reset();
    m_saveManager.reset();
    if (m_dataBase != nullptr) {
        m_dataBase->CloseAll();
        m_dataBase.reset();
    }
    if (Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance())
        graphics->SetDeviceReadyClearer(nullptr);
}

// ---------------------------------------------------------------------------
// The frame

int SceneManager::Update()
{
    if (Input::InputManager* input = Input::InputManager::GetInstance())
        input->inputAvailable = 1;
    InitializePendingScenes();
    FadeSnapshot();

    if (m_dialog != nullptr) {
        // While a question is open, scenes, effects and the lip-sync feed
        // stand still and no scene is deleted.
        m_dialog->Update();
        if (m_dialog != nullptr && m_dialog->GetResult() != 0) {
            const std::string name = m_dialog->GetDialogName();
            const int result = m_dialog->GetResult();
            if (m_currentScene != nullptr)
                m_currentScene->OnDialogResult(name, result);
            // A handler that opened a question of another name keeps it open.
            if (m_dialog != nullptr && m_dialog->GetDialogName() == name)
                CloseDialog();
        }
        if (m_decorater != nullptr)
            m_decorater->Update();
        return 0;
    }

    if (m_currentScene == nullptr)
        return 0;
    m_currentScene->Update();
    DeletePendingScenes();
    // An effect that finished in this update goes before the frame is drawn,
    // so the state its last update reached is never shown.
    if (Effects::EffectManager* effects = Effects::EffectManager::GetInstance())
        effects->RemoveFinished();
    m_overlay.Update();
    if (m_decorater != nullptr)
        m_decorater->Update();

    // The lip-sync levels, at most every 51 ms of the clock.
    const uint32_t now = Platform::TimeGetTime();
    if (now - m_lastGainFeed > 50) {
        if (Audio::SoundManager* sound = Audio::SoundManager::GetInstance())
            sound->NotifyGainListeners();
        m_lastGainFeed = now;
    }
    return 0;
}

int SceneManager::Draw()
{
    if (m_currentScene == nullptr)
        return 0;
    InitializePendingScenes();

    Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Platform::RasterDevice* device = graphics != nullptr ? graphics->GetDevice() : nullptr;
    if (device == nullptr)
        return 0;
    if (m_deviceReady != 1) {
        // A frame whose reset succeeds goes on to draw: the first picture
        // comes a frame sooner, and a frame of nothing is never shown.
        if (!graphics->Reset())
            return 1;
        m_deviceReady = 1;
    }

    if (device->Clear(0) != Platform::GfxResult::Ok) {
        Debug::DebugManager::Log("Draw: clear failed.\n");
        m_deviceReady = 0;
        return 0;
    }
    if (device->TestCooperativeLevel() != Platform::GfxResult::Ok) {
        m_deviceReady = 0;
        return 0;
    }
    if (device->BeginScene() != Platform::GfxResult::Ok) {
        Debug::DebugManager::Log("Draw: begin scene failed.\n");
        m_deviceReady = 0;
        return 0;
    }

    Drawing::Screen* screen = graphics->GetScreen();
    if (screen != nullptr)
        screen->BeginDraw(device);
    m_currentScene->ResetCamera();
    m_currentScene->ApplyCamera(&m_currentScene->GetCamera());
    device->SetCullMode(Platform::CullMode::CounterClockwise);
    m_currentScene->DrawScene();
    m_overlay.Draw();
    if (m_dialog != nullptr)
        m_dialog->Draw();
    if (screen != nullptr)
        screen->EndDraw(device);

    if (!graphics->IsWindowed() || graphics->GetBackBufferWidth() != graphics->GetGameWidth() ||
        graphics->GetBackBufferHeight() != graphics->GetGameHeight()) {
        // The present works in back-buffer pixels (full screen, or a window
        // on a HiDPI screen).
        m_currentScene->ResetCameraToBackBuffer();
        m_currentScene->ApplyCamera(&m_currentScene->GetCamera());
    }
    if (screen != nullptr)
        screen->Present(device);
    DrawDesignedCursor();
    device->EndScene();

    const Platform::GfxResult presented = device->Present();
    if (presented == Platform::GfxResult::DeviceLost || presented == Platform::GfxResult::DriverInternalError
        || presented == Platform::GfxResult::InvalidCall) {
        m_deviceReady = 0;
    } else if (presented != Platform::GfxResult::Ok) {
        Debug::DebugManager::Log("Draw: present failed.\n");
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Scene hand-over

void SceneManager::RegisterScene(Scene* scene)
{
    if (scene == nullptr)
        return;
    m_scenes.push_back(scene);
    m_pendingInitialization.push_back(scene);
}

void SceneManager::AddSceneCreator(const std::string& name, Creator creator)
{
    if (creator != nullptr)
        m_registry.emplace(name, creator);
}

Scene* SceneManager::CreateScene(const std::string& name)
{
    const auto it = m_registry.find(name);
    if (it == m_registry.end())
        return nullptr;
    Scene* scene = it->second();
    // A scene created by name starts the music the game assigns to it.
    if (Audio::BgmManager* bgm = Audio::BgmManager::GetInstance())
        bgm->PlaySceneBgm(name);
    return scene;
}

void SceneManager::SwitchScene(Scene* newScene, Scene* oldScene)
{
    if (newScene == nullptr)
        return;
    AddSnapshot();
    newScene->SetParent(nullptr);
    ActivateScene(newScene, oldScene);
    if (oldScene != nullptr && oldScene != newScene && !ContainsPointer(m_pendingDeletion, oldScene))
        m_pendingDeletion.push_back(oldScene);
}

void SceneManager::CallScene(Scene* child, Scene* caller)
{
    if (child == nullptr)
        return;
    AddSnapshot();
    child->SetParent(caller);
    ActivateScene(child, caller);
}

void SceneManager::ReturnScene(Scene* scene)
{
    if (scene == nullptr || scene->GetParent() == nullptr)
        return;
    // A second return from a scene already on its way out does nothing: it
    // would activate the parent twice and queue the scene twice.
    if (ContainsPointer(m_pendingDeletion, scene))
        return;
    AddSnapshot();
    ActivateScene(scene->GetParent(), scene);
    m_pendingDeletion.push_back(scene);
}

void SceneManager::ReturnSceneOrTitle(Scene* scene)
{
    if (scene == nullptr)
        return;
    if (scene->GetParent() != nullptr) {
        ReturnScene(scene);
        return;
    }
    if (Scene* title = CreateScene(TitleSceneName))
        SwitchScene(title, scene);
}

void SceneManager::ActivateScene(Scene* newScene, Scene* oldScene)
{
    if (oldScene != nullptr)
        oldScene->OnDeactivate();
    if (newScene != nullptr)
        newScene->OnActivate();
    m_currentScene = newScene;
    // Back to the arrow, unless a hand or I-beam was asked for this frame.
    if (m_decorater != nullptr)
        m_decorater->SetCursorKind(Input::MouseDecorater::Arrow);
}

void SceneManager::DrawDesignedCursor()
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    if (m_decorater == nullptr || m_decorater->GetCurrentImageKind() < 0 || graphics == nullptr)
        return;
    // Drawn over the presented picture in back-buffer pixels, whatever camera
    // the scene left behind, so the picture keeps its size in full screen and
    // its top-left stays on the pointer.
    Drawing::Camera camera;
    camera.SetScreen(graphics->GetBackBufferWidth(), graphics->GetBackBufferHeight());
    camera.Apply();
    m_decorater->Draw();
}

int SceneManager::GetScreenFade() const
{
    if (const Variable::Preference* preference = Variable::Preference::GetInstance())
        return preference->screenfade;
    return m_screenFade;
}

void SceneManager::AddSnapshot()
{
    if (GetScreenFade() == 0)
        return;
    Objects::Object* snapshot = m_snapshotCapture ? m_snapshotCapture() : SnapshotObject::Capture();
    if (snapshot == nullptr)
        return;
    snapshot->x = 0.0f;
    snapshot->y = 0.0f;
    snapshot->alpha = 255;
    snapshot->name = SnapshotName;
    m_overlay.Add(snapshot, SnapshotLayer);
}

void SceneManager::FadeSnapshot()
{
    if (GetScreenFade() == 0)
        return;
    Objects::Object* snapshot = m_overlay.FindInLayer(SnapshotLayer, SnapshotName);
    if (snapshot == nullptr)
        return;
    // While the old picture fades out, no handler acts on input.
    if (Input::InputManager* input = Input::InputManager::GetInstance())
        input->inputAvailable = 0;
    snapshot->alpha = snapshot->alpha - 16 > 0 ? snapshot->alpha - 16 : 0;
    if (snapshot->alpha == 0) {
        m_overlay.Remove(snapshot, SnapshotLayer);
        snapshot->Finalize();
        delete snapshot;
    }
}

void SceneManager::CloseDialog()
{
    if (m_dialog == nullptr)
        return;
    Objects::Dialog* dialog = m_dialog;
    m_dialog = nullptr;
    dialog->SetResult(0);
    dialog->Finalize();
    delete dialog;
}

void SceneManager::ShowDialog(const std::string& name, const std::string& text)
{
    // The replaced question gets no answer.
    CloseDialog();

    std::string converted;
    converted.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            converted += "<br>";
            ++i;
        } else {
            converted += text[i];
        }
    }

    m_dialog = m_dialogFactory ? m_dialogFactory() : new Objects::Dialog();
    if (m_dialog != nullptr)
        m_dialog->Open(name, converted);

    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    Audio::SoundManager* sound = Audio::SoundManager::GetInstance();
    if (settings != nullptr && sound != nullptr && !settings->System.DialogSe.empty()) {
        sound->Load(settings->System.DialogSe, static_cast<int>(Audio::Se), false, true);
        sound->Play(settings->System.DialogSe, false);
    }
}

void SceneManager::DeleteOtherScenes()
{
    for (Scene* scene : m_scenes)
        if (scene != m_currentScene && !ContainsPointer(m_pendingDeletion, scene))
            m_pendingDeletion.push_back(scene);
    DeletePendingScenes();
}

void SceneManager::DeletePendingScenes()
{
    while (!m_pendingDeletion.empty()) {
        Scene* scene = m_pendingDeletion.front();
        m_pendingDeletion.erase(m_pendingDeletion.begin());
        scene->Finalize();
        std::erase(m_pendingInitialization, scene);
        std::erase(m_scenes, scene);
        // A scene that was called by the deleted one must not return into freed memory.
        for (Scene* other : m_scenes)
            if (other->GetParent() == scene)
                other->SetParent(nullptr);
        if (m_currentScene == scene)
            m_currentScene = nullptr;
        delete scene;
    }
}

void SceneManager::InitializePendingScenes()
{
    // Indexed: a scene created during another's initialisation is appended
    // and initialised in the same pass.
    for (size_t i = 0; i < m_pendingInitialization.size(); ++i)
        m_pendingInitialization[i]->Initialize();
    m_pendingInitialization.clear();
}

void SceneManager::ClearPendingInitialization()
{
    m_pendingInitialization.clear();
}

bool SceneManager::IsPendingDeletion(const Scene* scene) const
{
    return ContainsPointer(m_pendingDeletion, scene);
}

void SceneManager::LoadParrySe()
{
    if (!m_parrySe.empty())
        return;
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return;
    const auto statement = databases->GetGameDataBase().Prepare("select * from parry_se");
    if (statement == nullptr)
        return;
    while (statement->Step())
        m_parrySe.push_back(statement->GetColumnText(0));
}

} // namespace Scenes
