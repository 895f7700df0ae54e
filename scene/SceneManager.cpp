#include "scene/SceneManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "input/InputManager.h"
#include "objects/Object.h"
#include "scene/ModalDialog.h"
#include "scene/Scene.h"
#include "util/FactoryRegistrar.h"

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
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_deviceReady = 1;

    // The scene classes registered themselves by name during static
    // initialisation; the first creator of a name wins.
    std::vector<Utility::FactoryRegistry<Scene>::Record> records;
    Utility::FactoryRegistry<Scene>::ReadAll(records);
    for (const auto& record : records)
        AddSceneCreator(record.name, record.creator);

    // The debug window lists the variables, so it opens after them.
    m_debugManager = std::make_unique<Debug::DebugManager>();
    m_debugManager->Initialize();

    // The first scene becomes current directly: no OnActivate, no snapshot.
    // It is initialised by the first update.
    if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance())
        m_currentScene = CreateScene(settings->System.StartSceneName);

    if (Input::InputManager* input = Input::InputManager::GetInstance()) {
        input->AddMouseListener(this);
        input->AddKeyboardListener(this);
    }

    // The first frame resets the device into the stored window or full-screen mode.
    m_deviceReady = 0;
    LoadParrySe();
}

void SceneManager::Finalize()
{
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

    // The debug window goes with the main window.
    m_debugManager.reset();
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
        return 0;
    }

    if (m_currentScene == nullptr)
        return 0;
    m_currentScene->Update();
    DeletePendingScenes();
    m_overlay.Update();
    return 0;
}

int SceneManager::Draw()
{
    if (m_currentScene == nullptr)
        return 0;
    InitializePendingScenes();
    return 0;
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
}

int SceneManager::GetScreenFade() const
{
    return m_screenFade;
}

void SceneManager::AddSnapshot()
{
    if (GetScreenFade() == 0 || !m_snapshotCapture)
        return;
    Objects::Object* snapshot = m_snapshotCapture();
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
    ModalDialog* dialog = m_dialog;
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

    if (!m_dialogFactory)
        return;
    m_dialog = m_dialogFactory();
    if (m_dialog != nullptr)
        m_dialog->Open(name, converted);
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
}

} // namespace Scenes
