#include "scene/Scene.h"

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/DataBaseManager.h"
#include "data/SettingManager.h"
#include "platform/Clock.h"
#include "graphics/DirectXGraphics.h"
#include "input/IMainWindow.h"
#include "scene/SceneManager.h"

namespace Scenes {

Scene::Scene()
{
    if (SceneManager* manager = SceneManager::GetInstance())
        manager->RegisterScene(this);
}

Scene::~Scene() = default;

void Scene::Initialize()
{
    ResetCamera();
}

void Scene::Finalize()
{
    m_objectManager.ReleaseAll();
}

void Scene::Update() {}

void Scene::BindSystemButtons() {}

void Scene::ResetCamera()
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    if (graphics != nullptr)
        m_camera.SetScreen(graphics->GetGameWidth(), graphics->GetGameHeight());
}

void Scene::ResetCameraToBackBuffer()
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    if (graphics != nullptr)
        m_camera.SetScreen(graphics->GetBackBufferWidth(), graphics->GetBackBufferHeight());
}

void Scene::ApplyCamera(Drawing::Camera* camera)
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    if (camera == nullptr || graphics == nullptr || graphics->GetDevice() == nullptr)
        return;
    camera->Apply();
}

void Scene::DrawScene()
{
    ApplyCamera(&m_camera);
}

void Scene::AskReturnToTitle(Controls::Control*)
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (SceneManager* manager = SceneManager::GetInstance())
        manager->ShowDialog("Title", settings != nullptr ? settings->Dialog.Messages.Title : std::string());
}

void Scene::AskQuitGame(Controls::Control*)
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (SceneManager* manager = SceneManager::GetInstance())
        manager->ShowDialog("GameEnd", settings != nullptr ? settings->Dialog.Messages.End : std::string());
}

void Scene::Back(Controls::Control*)
{
    if (SceneManager* manager = SceneManager::GetInstance())
        manager->ReturnScene(this);
}

void Scene::OnDialogResult(const std::string& name, int result)
{
    if (result != 2)
        return;
    SceneManager* manager = SceneManager::GetInstance();
    if (name == "Title") {
        if (manager == nullptr)
            return;
        manager->DeleteOtherScenes();
        if (Scene* title = manager->CreateScene(SceneManager::TitleSceneName))
            manager->SwitchScene(title, this);
    } else if (name == "GameEnd") {
        PlayExitVoice();
        if (Input::IMainWindow* frame = Input::IMainWindow::GetMain()) {
            frame->SetClosing(1);
            frame->PostClose();
        }
    }
}

void Scene::OnKeyDown(int) {}
void Scene::OnKeyUp(int) {}
void Scene::OnLeftButtonDown(const Utility::Point*) {}
void Scene::OnLeftButtonUp(const Utility::Point*) {}
void Scene::OnRightButtonDown(const Utility::Point*) {}
void Scene::OnRightButtonUp(const Utility::Point*) {}
void Scene::OnWheel(int) {}
void Scene::OnMouseMove(const Utility::Point*) {}

void Scene::PlayExitVoice()
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    Audio::SoundManager* sound = Audio::SoundManager::GetInstance();
    if (databases == nullptr || sound == nullptr)
        return;
    std::string name;
    if (const auto statement =
            databases->GetGameDataBase().Prepare("SELECT voice FROM systemvoice where type = 6 order by random() limit 1")) {
        if (statement->Step())
            name = statement->GetColumnText(0);
    }
    if (name.empty())
        return;

    // Every sound stops at once when the voice starts.
    sound->ReleaseAll();
    sound->Load(name, static_cast<int>(Audio::Voice), false, true);
    sound->Play(name, false);

    // No frame runs while the voice plays. The sound timer removes the voice
    // when it ends; the wait is bounded by its length and a few seconds, so a
    // voice that never reports its end cannot hang the quit.
    // The length in milliseconds; an absurd one (a broken file) counts as none.
    const double length = sound->GetLength(name);
    const uint32_t bound = ExitVoiceGraceMs + (length > 0.0 && length < 600000.0 ? static_cast<uint32_t>(length) : 0);
    const uint32_t start = Platform::TimeGetTime();
    while (sound->Exists(name) && Platform::TimeGetTime() - start < bound)
        Platform::SleepMilliseconds(50);
}

} // namespace Scenes
