#pragma once

#include <string>

#include "scene/Scene.h"

namespace Scenes {

// The episode card: one of three eye-catch sounds, chosen at random each
// time it becomes current. It has no picture; it returns once its sound has
// ended, or at a click or Enter.
class EpisodeScene : public Scene {
public:
    void Initialize() override {}
    void Finalize() override;
    void Update() override;
    void OnActivate() override;
    void OnKeyDown(int key) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;

    const std::string& GetSoundName() const { return m_sound; }

private:
    void Leave();

    std::string m_sound;
    bool m_playing = false;
    bool m_left = false;
};

} // namespace Scenes
