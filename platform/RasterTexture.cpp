#include "platform/RasterTexture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/RasterQueue.h"

namespace Platform {
namespace {

std::atomic<uint64_t> g_nextSerial{1};

} // namespace

RasterTexture::RasterTexture(int width, int height, PixelFormat format, uint32_t usage, Pool pool,
                             std::weak_ptr<RasterQueue> queue)
    : m_width(width), m_height(height), m_format(format), m_usage(usage), m_pool(pool),
      m_serial(g_nextSerial.fetch_add(1)), m_queue(std::move(queue))
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bytes > 0) {
        // 64-byte rows starts for the vector kernels; zeroed (transparent black).
        const size_t rounded = (bytes + 63) & ~size_t{63};
        m_pixels = static_cast<uint32_t*>(std::aligned_alloc(64, rounded));
        if (m_pixels != nullptr)
            std::memset(m_pixels, 0, rounded);
    }
    if (auto q = m_queue.lock())
        m_mutex = q->PixelMutex();
    if (m_mutex == nullptr)
        m_mutex = std::make_shared<std::recursive_mutex>();
    m_tilesX = (width + kDamageTile - 1) / kDamageTile;
    m_tilesY = (height + kDamageTile - 1) / kDamageTile;
    m_damage.assign(static_cast<size_t>(m_tilesX) * static_cast<size_t>(m_tilesY), 1);
}

RasterTexture::~RasterTexture() { std::free(m_pixels); }

GfxResult RasterTexture::LockRect(LockedRect& out, const Rect* rect, unsigned flags)
{
    out = {};
    if (m_pixels == nullptr)
        return GfxResult::InvalidCall;
    Rect r{0, 0, m_width, m_height};
    if (rect != nullptr) {
        if (rect->left < 0 || rect->top < 0 || rect->right > m_width || rect->bottom > m_height || rect->Empty())
            return GfxResult::InvalidCall;
        r = *rect;
    }
    // Pending draws that read or write these pixels take effect first.
    if (m_pendingUses.load(std::memory_order_acquire) > 0)
        if (auto queue = m_queue.lock())
            queue->FlushFor(this);
    m_mutex->lock();
    ++m_lockDepth;
    m_lockedRect = r;
    m_lockFlags = flags;
    out.pitch = Pitch();
    out.bits = reinterpret_cast<uint8_t*>(m_pixels) + static_cast<size_t>(r.top) * Pitch() + static_cast<size_t>(r.left) * 4;
    return GfxResult::Ok;
}

GfxResult RasterTexture::UnlockRect()
{
    if (m_lockDepth <= 0)
        return GfxResult::InvalidCall;
    --m_lockDepth;
    const Rect r = m_lockedRect;
    const bool changed = (m_lockFlags & LockReadOnly) == 0;
    if (changed)
        m_changes.fetch_add(1, std::memory_order_acq_rel);
    m_mutex->unlock();
    if (changed)
        MarkDamage(r);
    return GfxResult::Ok;
}

bool RasterTexture::IsOpaque()
{
    if (m_format == PixelFormat::X8R8G8B8)
        return true;
    // Another thread may be filling the pixels (a movie frame): read them
    // under the texture's own lock.
    std::lock_guard<std::recursive_mutex> pixels(*m_mutex);
    const uint64_t now = ChangeCount();
    std::lock_guard<std::mutex> guard(m_opaqueMutex);
    if (m_opaqueAt == now)
        return m_opaque;
    bool opaque = m_pixels != nullptr;
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    for (size_t i = 0; i < count && opaque; ++i)
        opaque = (m_pixels[i] >> 24) == 0xFF;
    m_opaque = opaque;
    m_opaqueAt = now;
    return opaque;
}

void RasterTexture::MarkDamage(const Rect& r)
{
    std::lock_guard<std::mutex> guard(m_damageMutex);
    const int x0 = std::max(r.left, 0) / kDamageTile;
    const int y0 = std::max(r.top, 0) / kDamageTile;
    const int x1 = std::min((std::min(r.right, m_width) + kDamageTile - 1) / kDamageTile, m_tilesX);
    const int y1 = std::min((std::min(r.bottom, m_height) + kDamageTile - 1) / kDamageTile, m_tilesY);
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx)
            m_damage[static_cast<size_t>(ty) * m_tilesX + tx] = 1;
}

void RasterTexture::MarkDamageAll()
{
    std::lock_guard<std::mutex> guard(m_damageMutex);
    std::fill(m_damage.begin(), m_damage.end(), 1);
}

void RasterTexture::TakeDamage(std::vector<Rect>& out)
{
    out.clear();
    std::lock_guard<std::mutex> guard(m_damageMutex);
    for (int ty = 0; ty < m_tilesY; ++ty) {
        int tx = 0;
        while (tx < m_tilesX) {
            if (!m_damage[static_cast<size_t>(ty) * m_tilesX + tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < m_tilesX && m_damage[static_cast<size_t>(ty) * m_tilesX + tx])
                m_damage[static_cast<size_t>(ty) * m_tilesX + tx++] = 0;
            Rect r{start * kDamageTile, ty * kDamageTile, std::min(tx * kDamageTile, m_width),
                   std::min((ty + 1) * kDamageTile, m_height)};
            // Join with the run of the row above when it has the same columns.
            if (!out.empty() && out.back().left == r.left && out.back().right == r.right && out.back().bottom == r.top)
                out.back().bottom = r.bottom;
            else
                out.push_back(r);
        }
    }
}

} // namespace Platform
