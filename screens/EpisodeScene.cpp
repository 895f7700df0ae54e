/*
 * Plays a randomly chosen eye-catch sound each time the scene becomes current. It returns to the
 * previous scene, or to the title, when the sound is gone or at Enter or a left press; m_left
 * keeps that return to one.
 */
#include "screens/EpisodeScene.h"

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerEpisodeScene("EpisodeScene",
                                                              &Utility::CreateInstance<Scene, EpisodeScene>);

constexpr const char* kEyeCatches[] = {"eye_catchA", "eye_catchB", "eye_catchC"};

} // namespace

void EpisodeScene::OnActivate()
{
    // The random index selects one of the three entries of kEyeCatches.
    m_sound = kEyeCatches[Utility::RandomBelow(3)];
    // Cleared on each activation, so the scene can leave again every time it is shown.
    m_left = false;
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    m_playing = sounds != nullptr && sounds->Load(m_sound, Audio::Se, false, true);
    if (m_playing)
        sounds->Play(m_sound, false);
    else
        Debug::DebugManager::Log("EpisodeScene: eye-catch not loaded: " + m_sound + "\n");
}

void EpisodeScene::Update()
{
    Scene::Update();
    // The sound manager is asked every frame whether the sound still exists.
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    // The sound deletes itself when it ends; one that never loaded ends at once.
    if (!m_playing || sounds == nullptr || !sounds->Exists(m_sound))
        Leave();
}

void EpisodeScene::Leave()
{
    SceneManager* scenes = SceneManager::GetInstance();
    // Leaves only while this scene is the current one, so a sound ending under another scene does
    // not return the scene in front.
    if (m_left || scenes == nullptr || scenes->GetCurrentScene() != this)
        return;
    m_left = true;
    scenes->ReturnSceneOrTitle(this);
}

void EpisodeScene::OnKeyDown(int key)
{
    if (IsEnterKey(key) && TakeInput())
        Leave();
}

void EpisodeScene::OnLeftButtonDown(const Utility::Point*)
{
    if (TakeInput())
        Leave();
}

void EpisodeScene::Finalize()
{
    // Released even when the sound has already ended; an empty name means OnActivate never ran.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance(); sounds != nullptr && !m_sound.empty())
        sounds->Release(m_sound);
    Scene::Finalize();
}

} // namespace Scenes
