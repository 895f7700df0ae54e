#pragma once

#include "scene/Scene.h"

namespace Demo {

// A stand-in title scene until the game screens exist: it shows the game's
// name and the way back. Escape goes back to the scene that called it, or
// asks whether to quit when it stands alone.
class TitleScene : public Scenes::Scene {
public:
    void Initialize() override;
    void Update() override;
    void DrawScene() override;
    void OnKeyUp(int key) override;
};

} // namespace Demo
