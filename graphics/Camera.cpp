/*
 * Holds the viewport, projection and view a scene draws with. SetScreen fills the first two from a
 * size in pixels; Apply hands all three to the device and does nothing when there is no device.
 */
#include "graphics/Camera.h"

#include "graphics/DirectXGraphics.h"

namespace Drawing {

Camera::Camera() : projection(MatrixIdentity()), view(MatrixIdentity()) {}

Camera::~Camera() = default;

void Camera::SetScreen(int width, int height)
{
    viewport = {0, 0, static_cast<uint32_t>(width > 0 ? width : 0), static_cast<uint32_t>(height > 0 ? height : 0),
                0.0f, 1.0f};
    // Bottom is the height and top is 0, so y grows downward like pixel rows; SetScreen(800, 600)
    // maps y = 600 to the bottom edge.
    projection = MatrixOrthoOffCenterLH(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f,
                                        1000.0f);
}

void Camera::Apply() const
{
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    if (graphics == nullptr || graphics->GetDevice() == nullptr)
        return;
    Platform::RasterDevice* device = graphics->GetDevice();
    device->SetViewport(viewport);
    device->SetTransform(Platform::TransformKind::Projection, projection);
    device->SetTransform(Platform::TransformKind::View, view);
}

} // namespace Drawing
