#include "screens/LogoScene.h"

#include "data/FileManager.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerLogoScene("LogoScene", &Utility::CreateInstance<Scene, LogoScene>);

} // namespace

void LogoScene::Initialize()
{
    ResetCamera();
    // The board adds ".dat" itself and mutes the movie.
    m_movie.Open(ResourcePath(static_cast<int>(IO::FolderKind::Movie), MovieName), false);
    m_movie.visible = 1;
    if (m_movie.GetBoard() != nullptr) {
        m_movie.loop = 0;
        m_movie.Renderer().Player().Run();
    }
}

void LogoScene::Finalize()
{
    Scene::Finalize();
    m_movie.Finalize();
}

void LogoScene::Update()
{
    Scene::Update();
    m_movie.Update();
    // A logo that could not be opened ends at once (its error is logged).
    if (m_movie.GetBoard() == nullptr || m_movie.Renderer().Player().IsEnded())
        OpenFictionScene();
}

void LogoScene::DrawScene()
{
    Scene::DrawScene();
    m_movie.Draw();
}

void LogoScene::OpenFictionScene()
{
    if (!HandOverOnce())
        return;
    if (SwitchToNamedScene(this, "FictionScene"))
        return;
    // The title always exists: the game never stays on its logo.
    SwitchToNamedScene(this, SceneManager::TitleSceneName);
}

} // namespace Scenes
