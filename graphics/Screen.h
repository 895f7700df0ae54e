#pragma once

#include <cstdint>
#include <memory>

#include "graphics/Vertex.h"
#include "platform/RasterDevice.h"

namespace Drawing {

// The composition surface: a render target of the game size into which every
// scene, overlay and dialog is drawn each frame, then drawn onto the back
// buffer as one quad, 1:1 in a window and scaled and centred in full screen.
class Screen {
public:
    Screen();
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void Create(Platform::RasterDevice* device);
    bool CreateRenderTarget(Platform::RasterDevice* device);
    void ReleaseRenderTarget();
    bool BeginDraw(Platform::RasterDevice* device);
    void EndDraw(Platform::RasterDevice* device);
    void Present(Platform::RasterDevice* device);

    // Where Present puts the picture on the back buffer.
    struct Placement {
        int x, y, width, height;
    };
    static Placement ComputePlacement(bool fullscreen, int gameWidth, int gameHeight, int backWidth, int backHeight);

    const Platform::TexturePtr& GetRenderTarget() const { return m_renderTarget; }
    bool HasQuad() const { return m_quad != nullptr; }

private:
    Platform::TexturePtr m_renderTarget;
    std::unique_ptr<Vertex> m_quad;
    Platform::TexturePtr m_savedBackBuffer;
    Platform::TexturePtr m_screenSurface;
};

} // namespace Drawing
