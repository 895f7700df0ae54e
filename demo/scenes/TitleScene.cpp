#include "demo/scenes/TitleScene.h"

#include "demo/scenes/EscapeKey.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace Demo {
namespace {

const Utility::FactoryRegistrar<Scenes::Scene> s_register("TitleScene",
                                                          &Utility::CreateInstance<Scenes::Scene, TitleScene>);

} // namespace

void TitleScene::Update()
{
    Scenes::Scene::Update();
    GetObjectManager().Update();
}

void TitleScene::DrawScene()
{
    Scenes::Scene::DrawScene();
    GetObjectManager().Draw();
}

void TitleScene::OnKeyUp(int key)
{
    Scenes::Scene::OnKeyUp(key);
    EscapeGoesBack(*this, key);
}

} // namespace Demo
