#include "scene/SceneManager.h"

#include <algorithm>

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/DataBaseManager.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "platform/Clock.h"
#include "scene/SnapshotObject.h"
#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "input/InputManager.h"
#include "input/MouseDecorater.h"
#include "objects/Dialog.h"
#include "objects/Object.h"
#include "scene/Scene.h"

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
    m_pendingInitialization.clear();
    m_pendingDeletion.clear();
    m_currentScene = nullptr;
    // The services go in the shutdown order, the player's state untouched.
    m_services.SetStepObserver(nullptr);
    m_services.ShutDown(*this, false);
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
    m_services.StartUp(*this);
}

void SceneManager::Finalize()
{
    m_services.ShutDown(*this, true);
}

void SceneManager::DeleteAllScenes()
{
    for (Scene* scene : m_scenes) {
        scene->OnDeactivate();
        scene->Finalize();
        delete scene;
    }
    m_scenes.clear();
    m_pendingInitialization.clear();
    m_pendingDeletion.clear();
    m_currentScene = nullptr;
}

// ---------------------------------------------------------------------------
// The frame

int SceneManager::Update()
{
    if (Input::InputManager* input = Input::InputManager::GetInstance())
        input->inputAvailable = 1;
    InitializePendingScenes();
    FadeSnapshot();
    m_services.PersistSystemData();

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
        if (GetMouseDecorater() != nullptr)
            GetMouseDecorater()->Update();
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
    if (GetMouseDecorater() != nullptr)
        GetMouseDecorater()->Update();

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
    if (GetMouseDecorater() != nullptr)
        GetMouseDecorater()->SetCursorKind(Input::MouseDecorater::Arrow);
}

void SceneManager::DrawDesignedCursor()
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Input::MouseDecorater* decorater = GetMouseDecorater();
    if (decorater == nullptr || decorater->GetCurrentImageKind() < 0 || graphics == nullptr)
        return;
    // Drawn over the presented picture in back-buffer pixels, whatever camera
    // the scene left behind, so the picture keeps its size in full screen and
    // its top-left stays on the pointer.
    Drawing::Camera camera;
    camera.SetScreen(graphics->GetBackBufferWidth(), graphics->GetBackBufferHeight());
    camera.Apply();
    decorater->Draw();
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

void SceneManager::QueueDeletion(Scene* scene)
{
    if (scene != nullptr && !ContainsPointer(m_pendingDeletion, scene))
        m_pendingDeletion.push_back(scene);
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
