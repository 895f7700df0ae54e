/*
 * Locks level 0 of a texture in the constructor and presents its pixels as a PixelSurface. The
 * destructor unlocks only when that lock succeeded.
 */
#include "objects/LockedSurface.h"

namespace Objects {

LockedSurface::LockedSurface(const Platform::TexturePtr& texture, bool readOnly) : m_texture(texture)
{
    if (m_texture == nullptr)
        return;
    Platform::LockedRect rect;
    const unsigned flags = readOnly ? Platform::RasterTexture::LockReadOnly : Platform::RasterTexture::LockNone;
    if (m_texture->LockRect(rect, nullptr, flags) != Platform::GfxResult::Ok || rect.bits == nullptr)
        return;
    m_locked = true;
    m_surface.pixels = static_cast<uint32_t*>(rect.bits);
    m_surface.width = m_texture->Width();
    m_surface.height = m_texture->Height();
    // The pitch goes from bytes to 32-bit pixels: 1024 bytes gives 256.
    m_surface.pitch = rect.pitch / 4;
}

LockedSurface::~LockedSurface()
{
    if (m_locked)
        m_texture->UnlockRect();
}

} // namespace Objects
