#include "platform/MovieFramePath.h"

#include <cstring>

#include "platform/MediaLibraries.h"
#include "platform/RasterDevice.h"

namespace Platform {

MovieFramePath::~MovieFramePath()
{
    Release();
}

bool MovieFramePath::Create(RasterDevice& device, const AVFrame& first, bool alphaMovie,
                            std::shared_ptr<std::mutex> ownerLock)
{
    Release();
    m_ownerLock = std::move(ownerLock);
    m_alpha = alphaMovie;
    m_sourceHeight = first.height;
    m_width = first.width;
    m_height = m_alpha ? (first.height >> 1) : first.height;
    if (m_width <= 0 || m_height <= 0 ||
        device.CreateTexture(m_width, m_height, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, m_texture) !=
            GfxResult::Ok) {
        Release();
        return false;
    }
    // Frames are converted here, outside the locks, and only copied into
    // the texture under them.
    m_scratch.reset(new uint32_t[static_cast<size_t>(m_width) * m_sourceHeight]);
    // A new texture is transparent black until the first frame lands: it
    // comes zeroed, and clearing it again would fault in every page of a
    // full-screen movie on the frame that opens it.
    return true;
}

void MovieFramePath::Release()
{
    if (m_sws != nullptr)
        Media().sws_freeContext(m_sws);
    m_sws = nullptr;
    m_texture.reset();
    m_scratch.reset();
    m_width = m_height = m_sourceHeight = 0;
}

bool MovieFramePath::Write(const AVFrame& frame)
{
    if (!m_texture)
        return false;
    const int srcW = frame.width;
    const int srcH = frame.height;
    const auto fmt = static_cast<AVPixelFormat>(frame.format);
    const int dstH = m_alpha ? m_sourceHeight : m_height;
    // A frame exists only once the libraries are open.
    m_sws = Media().sws_getCachedContext(m_sws, srcW, srcH, fmt, m_width, dstH, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr);
    if (m_sws == nullptr)
        return false;
    const AVPixFmtDescriptor* desc = Media().av_pix_fmt_desc_get(fmt);
    const bool sourceHasAlpha = desc != nullptr && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;

    // Scale outside the locks; only the copy (or the combine) touches the
    // texture, so a frame drawn meanwhile waits for a copy at most, never
    // for a conversion on a thread the system may have set aside.
    {
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(m_scratch.get()), nullptr, nullptr, nullptr};
        int pitch[4] = {m_width * 4, 0, 0, 0};
        Media().sws_scale(m_sws, frame.data, frame.linesize, 0, srcH, dst, pitch);
    }
    if (!m_alpha && sourceHasAlpha) // a plain movie is opaque whatever its codec carries
        for (size_t i = 0, n = static_cast<size_t>(m_width) * m_height; i < n; ++i)
            m_scratch[i] |= 0xFF000000u;

    std::unique_lock<std::mutex> owner;
    if (m_ownerLock != nullptr)
        owner = std::unique_lock<std::mutex>(*m_ownerLock);
    LockedRect r;
    if (m_texture->LockRect(r) != GfxResult::Ok)
        return false;
    uint8_t* bits = static_cast<uint8_t*>(r.bits);
    if (m_alpha) {
        // With an odd height the colour half starts one row down, as the
        // bottom-up frame of the original renderer split it.
        const int colourTop = m_sourceHeight - 2 * m_height;
        const int alphaTop = m_sourceHeight - m_height;
        for (int y = 0; y < m_height; ++y) {
            const uint32_t* colour = m_scratch.get() + static_cast<size_t>(colourTop + y) * m_width;
            const uint32_t* mask = m_scratch.get() + static_cast<size_t>(alphaTop + y) * m_width;
            uint32_t* out = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(y) * r.pitch);
            for (int x = 0; x < m_width; ++x)
                out[x] = (colour[x] & 0x00FFFFFFu) | ((mask[x] & 0x00FF0000u) << 8);
        }
    } else {
        for (int y = 0; y < m_height; ++y)
            std::memcpy(bits + static_cast<size_t>(y) * r.pitch, m_scratch.get() + static_cast<size_t>(y) * m_width,
                        static_cast<size_t>(m_width) * 4);
    }
    m_texture->UnlockRect();
    return true;
}

} // namespace Platform
