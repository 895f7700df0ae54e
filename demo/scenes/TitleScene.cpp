/*
 * Shows two text lines on the UI layer: the window title from the settings and a hint for going
 * back. On an Escape release it goes back to its caller, or asks to quit when it has none. Update
 * and DrawScene pass through to the base and the scene's object manager.
 */
#include "demo/scenes/TitleScene.h"

#include "data/SettingManager.h"
#include "demo/scenes/EscapeKey.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/ObjectManager.h"
#include "objects/Text.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

#include <string>

namespace Demo {
namespace {

const Utility::FactoryRegistrar<Scenes::Scene> s_registerTitleScene("TitleScene",
                                                          &Utility::CreateInstance<Scenes::Scene, TitleScene>);

// Each line becomes a new Text that is named, placed, fully opaque and added to the UI layer of
// the given manager.
void AddLine(Objects::ObjectManager& objects, const char* name, const std::string& line, const char* font, float x,
             float y)
{
    auto* text = new Objects::Text();
    text->Initialize();
    text->name = name;
    text->x = x;
    text->y = y;
    text->alpha = 255;
    text->SetText(line, font, 0xFFFFFFFFu, 1, 0, 0xFFF4ECD8u, 0xFF000000u, 0xFF000000u);
    objects.Add(text, Objects::ObjectManager::LayerIndex("UI"));
}

} // namespace

void TitleScene::Initialize()
{
    Scenes::Scene::Initialize();
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    // "Title" is used both when no settings exist and when the window title is empty.
    const std::string title = settings != nullptr && !settings->System.Window.Title.empty()
                                  ? settings->System.Window.Title
                                  : std::string("Title");
    AddLine(GetObjectManager(), "title_name", title, "メイリオ40", 96.0f, 200.0f);
    AddLine(GetObjectManager(), "title_back", "Escape: back", "メイリオ22", 96.0f, 300.0f);
}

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
    // The base handler runs first, then Escape is checked.
    EscapeGoesBack(*this, key);
}

} // namespace Demo
