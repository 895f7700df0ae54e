#pragma once

#include "scene/Scene.h"

namespace Scenes {

// A development entry: named as the first scene it starts the main scenario
// on the settings' start script in its first update, as a new game does.
class TestScene : public Scene {
public:
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;

private:
    bool m_started = false;
};

} // namespace Scenes
