/*
 * Starts a new game once, on the first update, using the player's names from the play data or the
 * default names. If no game can start, it logs and switches to the title. Every update, including
 * later ones, updates the scene's objects.
 */
#include "screens/TestScene.h"

#include "data/PlayData.h"
#include "debug/DebugManager.h"
#include "screens/NewGame.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerTestScene("TestScene", &Utility::CreateInstance<Scene, TestScene>);

} // namespace

void TestScene::Initialize() { ResetCamera(); }

void TestScene::Finalize()
{
    Scene::Finalize();
}

void TestScene::Update()
{
    GetObjectManager().Update();
    if (m_started)
        return;
    // Set before the attempt, so neither a failed start nor the switch to the title is ever
    // retried.
    m_started = true;
    const Variable::PlayData* play = Variable::PlayData::GetInstance();
    // A missing play data or an empty name falls back to the default.
    const std::string given = play != nullptr && !play->givenName.empty() ? play->givenName : DefaultGivenName;
    const std::string family = play != nullptr && !play->familyName.empty() ? play->familyName : DefaultFamilyName;
    if (StartNewGame(this, given, family))
        return;
    // Without a scenario scene there is nothing to test; the title at least
    // leaves the player a way out.
    Debug::DebugManager::Log("TestScene: no scenario scene; to the title\n");
    SwitchToNamedScene(this, SceneManager::TitleSceneName);
}

void TestScene::DrawScene()
{
    ApplyCamera(&GetCamera());
    GetObjectManager().Draw();
}

} // namespace Scenes
