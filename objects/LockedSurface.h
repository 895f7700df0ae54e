#pragma once

#include "objects/PixelSurface.h"
#include "platform/RasterTexture.h"

namespace Objects {

// Level 0 of a texture locked whole for the length of a composition, as a
// PixelSurface; unlocked when it goes. A texture that cannot be locked gives
// an empty surface, which every blend leaves alone.
class LockedSurface {
public:
    explicit LockedSurface(const Platform::TexturePtr& texture, bool readOnly = false);
    ~LockedSurface();
    LockedSurface(const LockedSurface&) = delete;
    LockedSurface& operator=(const LockedSurface&) = delete;

    bool IsLocked() const { return m_locked; }
    const PixelSurface& Surface() const { return m_surface; }

private:
    Platform::TexturePtr m_texture;
    PixelSurface m_surface;
    bool m_locked = false;
};

} // namespace Objects
