#include "effects/catalogue/ScaleShakeEffect.h"

#include <cmath>

#include "effects/catalogue/ShakeTables.h"
#include "graphics/MovableCamera.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerScaleShake(ScaleShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ScaleShakeEffect>);

ScaleShakeEffect::CameraLocator s_locator = nullptr;

int PanPoint(float value)
{
    // Pans are set in whole pixels; a target out of range stays at the edge.
    if (!(value > -1.0e9f))
        return value != value ? 0 : -1000000000;
    return value < 1.0e9f ? static_cast<int>(value) : 1000000000;
}

} // namespace

void ScaleShakeEffect::SetCameraLocator(CameraLocator locator) { s_locator = locator; }

Drawing::MovableCamera* ScaleShakeEffect::Camera() const
{
    Scenes::Scene* scene = GetOwningScene();
    if (scene == nullptr) {
        const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
        scene = scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
    }
    return scene != nullptr && s_locator != nullptr ? s_locator(scene) : nullptr;
}

void ScaleShakeEffect::Initialize()
{
    bool bad = false;
    m_speed = ShakeSpeed(GetArgument(), &bad);
    if (bad)
        ReportBadArgument(ShakeSpeedComplaint);
    m_count = 0;
}

void ScaleShakeEffect::Update()
{
    Drawing::MovableCamera* camera = Camera();
    if (camera == nullptr)
        return;
    if (++m_count == 1) {
        // From where the script's own zoom and pan are heading, so a close-up
        // is pushed further and comes back to itself.
        m_zoom = camera->GetZoomTarget();
        m_panX = camera->GetPanTargetX();
        m_panY = camera->GetPanTargetY();
        camera->ZoomTo(Steps(), m_zoom * Factor());
    }
}

void ScaleShakeEffect::Finalize()
{
    if (m_count > 0) {
        if (Drawing::MovableCamera* camera = Camera()) {
            camera->ZoomTo(Steps(), m_zoom);
            camera->MoveTo(PanPoint(m_panX), PanPoint(m_panY), Steps());
        }
        m_count = 0;
    }
    Effect::Finalize();
}

} // namespace Effects
