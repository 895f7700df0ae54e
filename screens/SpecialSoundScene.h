#pragma once

#include <set>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "scene/Scene.h"

namespace Scenes {

// One track of the music room, a row of "special_sound".
struct SoundTrack {
    std::string soundName;
    int u = 0;
    int v = 0;
    // The title's clickable quadrilateral, absolute: x1, y1 .. x4, y4.
    std::array<int32_t, 8> corners{};
};

// The music room: each track heard once somewhere in the game plays here,
// one pass, with stop and pause.
class SpecialSoundScene : public Scene {
public:
    static constexpr const char* SceneName = "SpecialSoundScene";
    enum MusicRoomState { Playing = 0, Paused = 1, Stopped = 2 };

    SpecialSoundScene();
    ~SpecialSoundScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;

    void OnTitleClicked(Controls::Control* sender);
    void OnStopClicked(Controls::Control* sender);
    void OnPauseClicked(Controls::Control* sender);

    void PlayTrack(int index);
    void RefreshButtons();

    int GetState() const { return m_state; }
    int GetCurrentTrack() const { return m_currentTrack; }
    const std::vector<std::unique_ptr<SoundTrack>>& GetTracks() const { return m_tracks; }
    // The trimmed name the sound manager knows the track by.
    std::string TrackSoundName(int index) const;

private:
    void LoadTracks();
    void BindTrackButtons();

    std::vector<std::unique_ptr<SoundTrack>> m_tracks;
    int m_state = Stopped;
    int m_currentTrack = -1;
    // The track whose music is loaded (playing or paused), -1 for none.
    int m_loadedTrack = -1;
    std::set<std::string> m_queryLogged;
    bool m_leaveAtFirstUpdate = false;
};

} // namespace Scenes
