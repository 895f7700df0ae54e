#pragma once

#include <cstdint>

#include "effects/Effect.h"

namespace Drawing {
class MovableCamera;
}

namespace Effects {

// Pushes the view forward: the scenario scene's camera zooms in by 1.23 over
// 8 updates ("slow") or by 1.07 over 4 ("fast") from the zoom the script had
// set, holds until the 11th counted update, and eases back to that zoom and
// pan over as many updates once the effect is gone (or cleared). Outside a
// scenario scene it counts nothing and stays until cleared.
class ScaleShakeEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "前揺れ";
    static constexpr int32_t CountedUpdates = 11;

    // The movable camera of a scene that plays a scenario; null for any other
    // scene. The scenario scene installs it; without one no scene has a
    // camera to push.
    using CameraLocator = Drawing::MovableCamera* (*)(Scenes::Scene* scene);
    static void SetCameraLocator(CameraLocator locator);

    ~ScaleShakeEffect() override { ScaleShakeEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override {}
    bool IsFinished() const override { return m_count >= CountedUpdates; }
    int GetLayer() const override { return 0; }

    int32_t GetSpeed() const { return m_speed; }
    int32_t GetCount() const { return m_count; }
    // The zoom factor and the updates of the push, by speed.
    float Factor() const { return m_speed == 1 ? 1.07f : 1.23f; }
    int Steps() const { return m_speed == 1 ? 4 : 8; }

private:
    // The camera of the owning scene, else of the current one.
    Drawing::MovableCamera* Camera() const;

    int32_t m_speed = 0;
    int32_t m_count = 0;
    // What the camera was heading for when the push began: it goes back there.
    float m_zoom = 1.0f;
    float m_panX = 0.0f;
    float m_panY = 0.0f;
};

} // namespace Effects
