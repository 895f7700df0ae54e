#pragma once

#include "graphics/Camera.h"
#include "util/IncrementCalculator.h"

namespace Drawing {

// A camera with an eased pan and an eased zoom, advanced once per frame.
class MovableCamera : public Camera {
public:
    MovableCamera();
    ~MovableCamera() override;

    void Reset();
    void MoveTo(int pointX, int pointY, int steps);
    void ZoomTo(int steps, float zoom);
    void ResetTo(int steps);
    void UpdatePan();
    void UpdateZoom();

    float GetPanX() const { return m_panX; }
    float GetPanY() const { return m_panY; }
    float GetZoom() const { return m_zoom; }
    int GetPanSteps() const { return m_panSteps; }
    int GetZoomSteps() const { return m_zoomSteps; }
    // Where the eased pan and zoom are heading (the current values while
    // they rest): what a script last asked for.
    float GetPanTargetX() const { return m_panTargetX; }
    float GetPanTargetY() const { return m_panTargetY; }
    float GetZoomTarget() const { return m_zoomTarget; }

private:
    Utility::IncrementCalculator m_panXCalc;
    Utility::IncrementCalculator m_panYCalc;
    int m_panSteps = -1;
    float m_panTargetX = 0.0f;
    float m_panTargetY = 0.0f;
    float m_panX = 0.0f;
    float m_panY = 0.0f;
    Utility::IncrementCalculator m_zoomCalc;
    int m_zoomSteps = -1;
    float m_zoomTarget = 1.0f;
    float m_zoom = 1.0f;
};

} // namespace Drawing
