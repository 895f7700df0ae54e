#include "screens/MovieScene.h"

#include "audio/SoundManager.h"
#include "data/SystemVariableManager.h"
#include "screens/ScreenSupport.h"
#include "screens/TitleScene.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerMovieScene("MovieScene", &Utility::CreateInstance<Scene, MovieScene>);

} // namespace

void MovieScene::Initialize()
{
    // Every sound stops, also the music that creating this scene started.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseAll();
    ResetCamera();
    m_movie.Open(m_movieName);
    // A movie that leads to the title (the opening) has the title's own
    // movie opened while it plays.
    if (m_nextSceneName == SceneManager::TitleSceneName)
        PrepareMovie(TitleScene::MovieName);
    MarkSeen();
    if (m_movie.IsOpen()) {
        Platform::MoviePlayer& player = m_movie.Renderer().Player();
        if (player.HasAudio())
            player.SetVolume(Volume);
        m_movie.Run();
    }
}

void MovieScene::MarkSeen() const
{
    // Only movies listed among the system variables get a flag: 0 becomes 1
    // (seen), and 2 (a state the game set itself) stays.
    Variable::SystemVariableManager* variables = Variable::SystemVariableManager::GetInstance();
    if (variables == nullptr || !variables->Contains(m_movieName))
        return;
    if (variables->GetValue(m_movieName) != 2)
        variables->SetValue(m_movieName, 1);
}

void MovieScene::Finalize()
{
    m_movie.Close();
    Scene::Finalize();
}

void MovieScene::Update()
{
    Scene::Update();
    // A movie that could not be opened counts as ended, so the scene moves
    // on in its first frame rather than waiting black for a click.
    if (!HasHandedOver() && m_movie.HasEnded())
        Finish();
}

void MovieScene::DrawScene()
{
    Scene::DrawScene();
    m_movie.Draw();
}

void MovieScene::Finish()
{
    if (!HandOverOnce())
        return;
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr)
        return;
    if (!m_nextSceneName.empty()) {
        if (Scene* next = manager->CreateScene(m_nextSceneName)) {
            manager->SwitchScene(next, this);
            return;
        }
        Debug::DebugManager::Log("MovieScene: next scene not registered: " + m_nextSceneName + "\n");
    }
    // Back to the caller; a movie nobody called (and with nowhere to go)
    // leaves for a new title rather than staying on its last frame.
    manager->ReturnSceneOrTitle(this);
}

} // namespace Scenes
