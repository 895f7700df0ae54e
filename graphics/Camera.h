#pragma once

#include "graphics/MatrixMath.h"
#include "platform/RasterTypes.h"

namespace Drawing {

// The viewport, projection and view a scene draws with. The owner fills the
// viewport and projection; the view starts as the identity.
class Camera {
public:
    Camera();
    virtual ~Camera();

    // Gives viewport, projection and view to the device.
    void Apply() const;
    // Viewport (0, 0, width, height, 0, 1) and the pixel orthographic projection.
    void SetScreen(int width, int height);

    Platform::Viewport viewport;
    Matrix projection;
    Matrix view;
};

} // namespace Drawing
