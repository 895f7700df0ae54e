/*
 * Runs an eased camera. MoveTo, ZoomTo and ResetTo store a target and set up an increment
 * calculator for the distance still to cover. UpdatePan and UpdateZoom, called once per frame,
 * rebuild the view or projection from the target minus the calculator's remaining value, then
 * count the step down. Reset puts everything back at rest.
 */
#include "graphics/MovableCamera.h"

#include <cmath>

#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"

namespace Drawing {
namespace {

// Reads the game size from the graphics singleton, and gives 0 by 0 when there is none.
void GameSize(float& w, float& h)
{
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    w = graphics != nullptr ? static_cast<float>(graphics->GetGameWidth()) : 0.0f;
    h = graphics != nullptr ? static_cast<float>(graphics->GetGameHeight()) : 0.0f;
}

} // namespace

MovableCamera::MovableCamera() = default;
MovableCamera::~MovableCamera() = default;

void MovableCamera::Reset()
{
    float w, h;
    GameSize(w, h);
    SetScreen(static_cast<int>(w), static_cast<int>(h));
    m_panTargetX = m_panTargetY = 0.0f;
    m_panX = m_panY = 0.0f;
    // -1 marks rest: both updates do nothing until a move or zoom starts.
    m_panSteps = -1;
    m_zoomTarget = 1.0f;
    m_zoom = 1.0f;
    m_zoomSteps = -1;
    view = MatrixLookAtLH({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
}

void MovableCamera::MoveTo(int pointX, int pointY, int steps)
{
    m_panSteps = steps;
    m_panTargetX = static_cast<float>(pointX);
    m_panTargetY = static_cast<float>(pointY);
    // A negative step count stores the target but leaves the counter below zero, so UpdatePan
    // never moves towards it.
    if (steps >= 1) {
        m_panXCalc.Setup(1, m_panTargetX - m_panX, steps);
        m_panYCalc.Setup(1, m_panTargetY - m_panY, steps);
    }
}

void MovableCamera::ZoomTo(int steps, float zoom)
{
    // The camera tag's scale defaults to 0: a zoom of 0 or less would divide
    // the projection by zero, so it is refused and the camera keeps its zoom.
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) {
        Debug::DebugManager::LogF("MovableCamera: zoom %g ignored.\n", static_cast<double>(zoom));
        return;
    }
    m_zoomTarget = zoom;
    m_zoomSteps = steps;
    if (steps >= 1)
        m_zoomCalc.Setup(1, m_zoomTarget - m_zoom, steps);
}

void MovableCamera::ResetTo(int steps)
{
    m_zoomTarget = 1.0f;
    m_zoomSteps = steps;
    if (steps >= 1)
        m_zoomCalc.Setup(1, 1.0f - m_zoom, steps);
    MoveTo(0, 0, steps);
}

void MovableCamera::UpdatePan()
{
    if (m_panSteps < 0)
        return;
    m_panX = m_panTargetX - m_panXCalc.GetValue(m_panSteps);
    m_panY = m_panTargetY - m_panYCalc.GetValue(m_panSteps);
    view = MatrixLookAtLH({m_panX, m_panY, -1.0f}, {m_panX, m_panY, 0.0f}, {0.0f, 1.0f, 0.0f});
    // Counting down after the update means a move of n steps runs n+1 updates, for steps n down to
    // 0, before resting at -1.
    --m_panSteps;
}

void MovableCamera::UpdateZoom()
{
    if (m_zoomSteps < 0)
        return;
    m_zoom = m_zoomTarget - m_zoomCalc.GetValue(m_zoomSteps);
    float w, h;
    GameSize(w, h);
    if (m_zoom > 0.0f) {
        const float halfWidth = (w / m_zoom) * 0.5f;
        const float halfHeight = (h / m_zoom) * 0.5f;
        // Bottom is numerically below top, so y grows downwards. For 800 by 600 at zoom 2 the
        // bounds are 200..600 across and 150..450 down, the middle quarter of the game area.
        projection = MatrixOrthoOffCenterLH(w / 2 - halfWidth, w / 2 + halfWidth, h / 2 + halfHeight,
                                            h / 2 - halfHeight, 0.0f, 1000.0f);
    }
    --m_zoomSteps;
}

} // namespace Drawing
