/*
 * Runs the music room. It loads "special_sound" rows in index order into SoundTrack records, then
 * binds each track's title, stop and pause buttons by two-digit-numbered control names. Each
 * track's frame and title are enabled from the system variable named after its sound. A title
 * click plays that track as BGM through the SoundManager; stop and pause change m_state.
 * RefreshButtons shows the stop and pause buttons only for the current track and checks its title.
 * Control numbers start at 1 while m_tracks indices start at 0. Initialize silences BGM on entry;
 * Finalize releases it and resumes the BgmManager's current music.
 */
#include "screens/SpecialSoundScene.h"

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "controls/PolygonRegion.h"
#include "data/SQLitePreparedStatement.h"
#include "screens/ExtrasSupport.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerSpecialSoundScene(
    SpecialSoundScene::SceneName, &Utility::CreateInstance<Scene, SpecialSoundScene>);

constexpr const char* SoundTitleFormat = "sp_sound_title";

Controls::Button* SoundTrackButton(Scene& scene, const char* prefix, int number)
{
    return dynamic_cast<Controls::Button*>(scene.GetLayout().FindChild(Utility::AppendTwoDigits(prefix, number)));
}

} // namespace

SpecialSoundScene::SpecialSoundScene() = default;

SpecialSoundScene::~SpecialSoundScene() = default;

void SpecialSoundScene::Initialize()
{
    ResetCamera();
    m_leaveAtFirstUpdate = !LoadScreenLayout(*this, SpecialSoundScene::SceneName, "SP_Sound");
    BindSystemButtons();
    LoadTracks();
    BindTrackButtons();
    // Stops whatever BGM was playing, so the room starts silent.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->StopType(Audio::Bgm);
    // No current track, so the following RefreshButtons hides every stop and pause button and
    // unchecks every title.
    m_currentTrack = -1;
    RefreshButtons();
}

void SpecialSoundScene::LoadTracks()
{
    auto statement =
        PrepareGameStatement(SpecialSoundScene::SceneName, "special_sound", "select * from special_sound order by [index]", m_queryLogged);
    if (statement == nullptr)
        return;
    while (statement->Step()) {
        auto track = std::make_unique<SoundTrack>();
        // Column 0 is ignored. Column 1 is the sound name, columns 2 and 3 are u and v, and
        // columns 4 to 11 are the eight corner values.
        track->soundName = statement->GetColumnText(1);
        track->u = statement->GetColumnInt(2);
        track->v = statement->GetColumnInt(3);
        for (int i = 0; i < 8; ++i)
            track->corners[static_cast<size_t>(i)] = statement->GetColumnInt(4 + i);
        m_tracks.push_back(std::move(track));
    }
    // A title "sp_sound_title100" would read back as track 10.
    const int bound = ClampControlCount(static_cast<int64_t>(m_tracks.size()), SpecialSoundScene::SceneName, "number of tracks");
    m_tracks.resize(static_cast<size_t>(bound));
}

void SpecialSoundScene::BindTrackButtons()
{
    const int count = static_cast<int>(m_tracks.size());
    for (int k = 1; k <= count; ++k) {
        const SoundTrack& track = *m_tracks[static_cast<size_t>(k - 1)];
        if (Controls::Button* title = SoundTrackButton(*this, SoundTitleFormat, k)) {
            title->effect = Controls::Button::ZoomEffect;
            std::vector<Utility::Point> points;
            // The eight corner values become four points, (c0,c1) through (c6,c7), and the
            // resulting polygon becomes the title's hit region.
            for (size_t i = 0; i < 8; i += 2)
                points.push_back({track.corners[i], track.corners[i + 1]});
            title->SetHitRegion(Controls::PolygonRegion::Create(points));
            title->SetEventHandler(Controls::Click,
                                   Controls::Bind<SpecialSoundScene>(this, &SpecialSoundScene::OnTitleClicked));
        }
        if (Controls::Button* stop = SoundTrackButton(*this, "sp_sound_stop", k)) {
            stop->effect = Controls::Button::ZoomEffect;
            stop->SetEventHandler(Controls::Click,
                                  Controls::Bind<SpecialSoundScene>(this, &SpecialSoundScene::OnStopClicked));
        }
        if (Controls::Button* pause = SoundTrackButton(*this, "sp_sound_pause", k)) {
            pause->effect = Controls::Button::ZoomEffect;
            pause->SetEventHandler(Controls::Click,
                                   Controls::Bind<SpecialSoundScene>(this, &SpecialSoundScene::OnPauseClicked));
        }
    }
    for (int k = 1; k <= count; ++k) {
        // The variable's value goes straight into enabled, so 0 leaves both the frame and the
        // title disabled.
        const int value = SystemValue(m_tracks[static_cast<size_t>(k - 1)]->soundName);
        if (Controls::Button* frame = SoundTrackButton(*this, "sp_sound_frame", k))
            frame->enabled = value;
        if (Controls::Button* title = SoundTrackButton(*this, SoundTitleFormat, k))
            title->enabled = value;
    }
}

std::string SpecialSoundScene::TrackSoundName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_tracks.size()))
        return std::string();
    return std::string(Utility::Trim(m_tracks[static_cast<size_t>(index)]->soundName));
}

void SpecialSoundScene::OnTitleClicked(Controls::Control* sender)
{
    // A null sender plays track 0. A title bound as track k gives index k-1. A negative number
    // gives -1, which plays nothing and clears the current track, so every stop and pause button
    // is hidden.
    const int number = sender != nullptr ? ReadControlNumber(sender->name, SoundTitleFormat) : 1;
    const int index = number < 0 ? -1 : number - 1;
    m_currentTrack = index;
    PlayTrack(index);
    RefreshButtons();
}

void SpecialSoundScene::PlayTrack(int index)
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (index < 0 || index >= static_cast<int>(m_tracks.size()) || sounds == nullptr)
        return;
    // A paused track resumes only from its own title; another title starts
    // its own track from the beginning.
    if (m_state != Paused || m_loadedTrack != index) {
        // The previous BGM is released before the new track loads. m_loadedTrack lets a later
        // resume of this same paused track skip the reload.
        sounds->ReleaseType(Audio::Bgm);
        sounds->Load(TrackSoundName(index), Audio::Bgm, true, true);
        m_loadedTrack = index;
    }
    sounds->PlayType(Audio::Bgm, true);
    m_state = Playing;
    RefreshButtons();
}

void SpecialSoundScene::OnStopClicked(Controls::Control*)
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->StopType(Audio::Bgm);
    // With m_state Stopped, the next title click reloads its track, even if it is the same one.
    m_state = Stopped;
    m_currentTrack = -1;
    RefreshButtons();
}

void SpecialSoundScene::OnPauseClicked(Controls::Control*)
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->PauseType(Audio::Bgm);
    // m_currentTrack is kept, so this track's stop and pause stay visible. Clicking the same title
    // resumes through PlayTrack without a reload.
    m_state = Paused;
    RefreshButtons();
}

void SpecialSoundScene::Update()
{
    if (LeaveIfAsked(*this, m_leaveAtFirstUpdate))
        return;
    Scene::Update();
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    // Only a playing track is checked. Once the manager no longer knows its sound, the room falls
    // back to stopped with nothing loaded, so the next click reloads.
    if (m_currentTrack >= 0 && m_state == Playing && sounds != nullptr && !sounds->Exists(TrackSoundName(m_currentTrack))) {
        m_state = Stopped;
        m_currentTrack = -1;
        m_loadedTrack = -1;
        RefreshButtons();
    }
}

void SpecialSoundScene::DrawScene()
{
    Scene::DrawScene();
    GetObjectManager().Draw();
}

void SpecialSoundScene::RefreshButtons()
{
    const int count = static_cast<int>(m_tracks.size());
    for (int i = 0; i < count; ++i) {
        // Only the current track's row shows stop and pause and has its title checked. With -1, no
        // row matches.
        const int current = i == m_currentTrack ? 1 : 0;
        if (Controls::Button* stop = SoundTrackButton(*this, "sp_sound_stop", i + 1))
            stop->visible = current;
        if (Controls::Button* pause = SoundTrackButton(*this, "sp_sound_pause", i + 1))
            pause->visible = current;
        if (Controls::Button* title = SoundTrackButton(*this, SoundTitleFormat, i + 1))
            title->SetChecked(current);
    }
}

void SpecialSoundScene::Finalize()
{
    Scene::Finalize();
    m_tracks.clear();
    // The room's BGM is released first, then the BgmManager replays its current music for the
    // screens outside.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseType(Audio::Bgm);
    if (Audio::BgmManager* bgm = Audio::BgmManager::GetInstance())
        bgm->PlayCurrentBgm();
}

} // namespace Scenes
