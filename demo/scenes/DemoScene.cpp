#include "demo/scenes/DemoScene.h"

#include "debug/DebugManager.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace Demo {
namespace {

const Utility::FactoryRegistrar<Scenes::Scene> s_register("DemoScene",
                                                          &Utility::CreateInstance<Scenes::Scene, DemoScene>);

} // namespace

void DemoScene::Initialize()
{
    Scenes::Scene::Initialize();
    AddWindowAndInputShowcase();
    AddObjectShowcase();
}

void DemoScene::AddWindowAndInputShowcase()
{
    Debug::DebugManager::Log("DemoScene: Enter opens the title scene, Escape asks to quit.\n");
}

void DemoScene::Update()
{
    Scenes::Scene::Update();
    GetObjectManager().Update();
    ++m_frames;
}

void DemoScene::DrawScene()
{
    Scenes::Scene::DrawScene();
    GetObjectManager().Draw();
}

void DemoScene::OnKeyUp(int key)
{
    Scenes::Scene::OnKeyUp(key);
    Input::InputManager* input = Input::InputManager::GetInstance();
    if (input == nullptr || input->inputAvailable == 0)
        return;
    Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    if (key == Input::DIK_RETURN) {
        input->inputAvailable = 0;
        scenes->CallScene(scenes->CreateScene(Scenes::SceneManager::TitleSceneName), this);
    } else if (key == Input::DIK_ESCAPE) {
        input->inputAvailable = 0;
        AskQuitGame(nullptr);
    }
}

} // namespace Demo
