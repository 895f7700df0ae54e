#include "scene/Scene.h"

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/SettingManager.h"
#include "platform/Clock.h"
#include "graphics/DirectXGraphics.h"
#include "input/IMainWindow.h"
#include "input/MouseDecorater.h"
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
    m_layout.Finalize();
    m_objectManager.ReleaseAll();
}

void Scene::Update()
{
    m_layout.Update();
}

void Scene::BindSystemButtons()
{
    for (Objects::Object* child : m_layout.GetChildren()) {
        auto* button = dynamic_cast<Controls::Button*>(child);
        if (button == nullptr)
            continue;
        // The handlers call the virtual operations, so a subclass's own
        // question or way back runs.
        if (button->name == "!_title") {
            button->effect = Controls::Button::ZoomEffect;
            button->SetEventHandler(Controls::Click, Controls::Bind<Scene>(this, &Scene::AskReturnToTitle));
        } else if (button->name == "!_quit") {
            button->effect = Controls::Button::ZoomEffect;
            button->SetEventHandler(Controls::Click, Controls::Bind<Scene>(this, &Scene::AskQuitGame));
        } else if (button->name == "!_back") {
            button->effect = Controls::Button::ZoomEffect;
            button->SetEventHandler(Controls::Click, Controls::Bind<Scene>(this, &Scene::Back));
        }
    }
}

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
    m_layout.Draw();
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
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr)
        return;
    std::string question = settings != nullptr ? settings->Dialog.Messages.End : std::string();
    // The last chance to make room (or end the game knowing what is lost):
    // the shutdown tries the rows once more, and nothing after it can.
    if (manager->GetServices().HasUnwrittenSystemData())
        question = std::string(UnwrittenQuitText) + "<br>" + question;
    manager->ShowDialog("GameEnd", question);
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
        // The window goes at once; the process stays until the voice ends.
        if (Input::IMainWindow* frame = Input::IMainWindow::GetMain())
            frame->LeaveScreen();
        PlayExitVoice();
        if (Input::IMainWindow* frame = Input::IMainWindow::GetMain()) {
            frame->SetClosing(1);
            frame->PostClose();
        }
    }
}

void Scene::OnKeyDown(int key) { m_layout.OnKeyDown(key); }
void Scene::OnKeyUp(int key) { m_layout.OnKeyUp(key); }
void Scene::OnLeftButtonDown(const Utility::Point* cursor) { m_layout.OnLeftButtonDown(cursor); }
void Scene::OnLeftButtonUp(const Utility::Point* cursor) { m_layout.OnLeftButtonUp(cursor); }
void Scene::OnRightButtonDown(const Utility::Point* cursor) { m_layout.OnRightButtonDown(cursor); }
void Scene::OnWheel(int delta) { m_layout.OnWheel(delta); }
void Scene::OnMouseMove(const Utility::Point* cursor) { m_layout.OnMouseMove(cursor); }

void Scene::OnRightButtonUp(const Utility::Point* cursor)
{
    m_layout.OnRightButtonUp(cursor);
    // The right button is the universal way back on screens that have one.
    if (auto* back = dynamic_cast<Controls::Button*>(m_layout.FindChild("!_back")))
        Back(back);
}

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

    // No frame runs while the voice plays: the pointer shows the arrow unless
    // a hand or I-beam was asked for this frame.
    if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
        if (decorater->GetRequestedKind() == Input::MouseDecorater::Arrow)
            decorater->SetCursorKind(Input::MouseDecorater::Arrow);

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
