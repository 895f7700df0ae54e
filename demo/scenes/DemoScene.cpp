/*
 * Runs the demo start scene. Initialize calls the base, then each showcase's setup in turn; Update
 * steps the object layers and counts frames. DrawScene draws the layers through the scene camera,
 * then the layout, then the glossary popup, so each one appears over the one before. OnKeyUp turns
 * key releases into called scenes, dialogs, effects and new games. Every key action is gated on
 * the input manager's inputAvailable flag, and each action clears that flag before it starts.
 */
#include "demo/scenes/DemoScene.h"

#include "demo/pictures/PictureShowcase.h"
#include "demo/scenes/EffectsScreen.h"

#include "data/FileManager.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ColorBoard.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/ObjectManager.h"
#include "objects/Place.h"
#include "scene/SceneManager.h"
#include "screens/NewGame.h"
#include "util/FactoryRegistrar.h"

#include <memory>
#include <string>

namespace Demo {
namespace {

// Registering under "DemoScene" lets the scene manager create this scene from its name.
const Utility::FactoryRegistrar<Scenes::Scene> s_registerDemoScene("DemoScene",
                                                          &Utility::CreateInstance<Scenes::Scene, DemoScene>);

} // namespace

void DemoScene::Initialize()
{
    Scenes::Scene::Initialize();
    AddWindowAndInputShowcase();
    AddObjectShowcase();
    AddTextShowcase();
    AddTextBoxShowcase();
    AddPictureShowcase();
    AddCharacterShowcase();
    AddSoundShowcase();
    AddMovieShowcase();
    AddChoiceShowcase();
    AddNameEntryShowcase();
    AddGlossaryShowcase();
    AddControlsShowcase();
}

void DemoScene::AddPictureShowcase() { PictureShowcase::AddTo(GetObjectManager()); }

void DemoScene::AddWindowAndInputShowcase()
{
    Debug::DebugManager::Log("DemoScene: Enter opens the title scene, Escape asks to quit, F2 asks a question, "
                             "F3 shows the four-soul choice, F4 unlocks a glossary word, F5 shows a screen effect, "
                             "F6 starts the first scenario, F7 plays the test script, F8 opens the effects screen.\n");
}

void DemoScene::AddTextShowcase()
{
    // The place plate, when the demo has its picture.
    IO::FileManager* files = IO::FileManager::GetInstance();
    // An empty result from FindResource means the plate's picture is absent, and then no plate is
    // added.
    if (files != nullptr && !files->FindResource(IO::FolderKind::Texture, "UI/adv_00.png").empty()) {
        auto* place = new Objects::Place();
        place->Initialize();
        place->Show("デモの庭");
        GetObjectManager().Add(place, Objects::ObjectManager::LayerIndex("UI"));
    }
}

void DemoScene::Update()
{
    Scenes::Scene::Update();
    GetObjectManager().Update();
    ++m_frames;
}

void DemoScene::DrawScene()
{
    ApplyCamera(&GetCamera());
    GetObjectManager().Draw();
    // The controls screen lies over the showcase's layers, in an area of its
    // own; an open glossary popup lies over everything.
    GetLayout().Draw();
    // Drawn last, so an open popup covers both the layers and the controls layout.
    DrawGlossaryPopup();
}

void DemoScene::OnKeyUp(int key)
{
    Scenes::Scene::OnKeyUp(key);
    // The base sees the key first. An Enter release whose press just picked a choice is swallowed
    // here, and TakeEnter clears its flag, so that release does not also open the title scene.
    if (key == Input::DIK_RETURN && ChoiceTookEnter())
        return;
    Input::InputManager* input = Input::InputManager::GetInstance();
    // With inputAvailable at 0, every key below is ignored. Each branch sets it to 0 before it
    // acts, so a second key cannot fire another action while the first one is taking over.
    if (input == nullptr || input->inputAvailable == 0)
        return;
    Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    if (key == Input::DIK_RETURN) {
        input->inputAvailable = 0;
        // The title scene is called with this scene as the caller, which is how Escape on the
        // title screen brings the player back here.
        scenes->CallScene(scenes->CreateScene(Scenes::SceneManager::TitleSceneName), this);
    } else if (key == Input::DIK_ESCAPE) {
        input->inputAvailable = 0;
        AskQuitGame(nullptr);
    } else if (key == Input::DIK_F2) {
        input->inputAvailable = 0;
        AskDemoQuestion();
    } else if (key == Input::DIK_F3) {
        // The four-soul choice on a screen of its own.
        input->inputAvailable = 0;
        scenes->CallScene(scenes->CreateScene("ShikonChoiceScene"), this);
    } else if (key == Input::DIK_F5) {
        input->inputAvailable = 0;
        ShowDemoEffect();
    } else if (key == Input::DIK_F6) {
        // The first scenario, begun as a new game with the default heroine.
        input->inputAvailable = 0;
        Scenes::StartNewGame(this, Scenes::DefaultGivenName, Scenes::DefaultFamilyName);
    } else if (key == Input::DIK_F7) {
        // The short script for trying tags, which stops on its "test" tag.
        input->inputAvailable = 0;
        Scenes::StartNewGame(this, Scenes::DefaultGivenName, Scenes::DefaultFamilyName, TestScriptName);
    } else if (key == Input::DIK_F8) {
        // Every registered screen effect, tried one by one.
        input->inputAvailable = 0;
        scenes->CallScene(scenes->CreateScene(EffectsScreen::SceneName), this);
    }
}

void DemoScene::OnDialogResult(const std::string& name, int result)
{
    // ShowDemoAnswer returns true only for the demo's own question; every other dialog result goes
    // on to the base scene.
    if (!ShowDemoAnswer(name, result))
        Scenes::Scene::OnDialogResult(name, result);
}

} // namespace Demo
