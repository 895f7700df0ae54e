#pragma once

#include <cstdint>
#include <memory>

#include "graphics/Vertex.h"
#include "util/Point.h"
#include "platform/RasterDevice.h"

namespace Drawing {

// How the game picture sits on the back buffer: scaled by the smaller of the
// width and height ratios and centred both ways, so that no part of it leaves
// a back buffer of another shape. A window of the game size gives 1:1; on a
// HiDPI screen the same window has a back buffer of twice the size and the
// picture is doubled; full screen fills the display. The present, the cursor
// mappings and the designed cursor all place by these numbers.
struct ScreenPlacement {
    float scale = 1.0f;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0; // the scaled picture
    int32_t height = 0;

    static ScreenPlacement Compute(Utility::Size backBuffer, Utility::Size game);
    // Back-buffer pixels to game coordinates, and back.
    Utility::Point ToGame(Utility::Point screen) const;
    Utility::Point ToScreen(Utility::Point game) const;
};

// The composition surface: a render target of the game size into which every
// scene, overlay and dialog is drawn each frame, then drawn onto the back
// buffer as one quad where ScreenPlacement puts it.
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

    const Platform::TexturePtr& GetRenderTarget() const { return m_renderTarget; }
    bool HasQuad() const { return m_quad != nullptr; }

private:
    Platform::TexturePtr m_renderTarget;
    std::unique_ptr<Vertex> m_quad;
    Platform::TexturePtr m_savedBackBuffer;
    Platform::TexturePtr m_screenSurface;
};

} // namespace Drawing
