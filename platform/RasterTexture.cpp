#include "platform/RasterTexture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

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
    if (bytes >= kMappedBytes) {
        // Large pictures take fresh pages from the kernel: already zeroed
        // and page-aligned, and only the pages drawn into become resident,
        // which spares start-up from clearing megabytes nobody reads.
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            m_pixels = static_cast<uint32_t*>(p);
            m_mappedBytes = bytes;
        }
    } else if (bytes > 0) {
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
    m_damage.SetBounds(width, height);
    m_damage.AddAll();
}

RasterTexture::~RasterTexture()
{
    if (m_mappedBytes > 0)
        munmap(m_pixels, m_mappedBytes);
    else
        std::free(m_pixels);
}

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
    m_damage.Add(r);
}

void RasterTexture::MarkDamageAll()
{
    std::lock_guard<std::mutex> guard(m_damageMutex);
    m_damage.AddAll();
}

void RasterTexture::TakeDamage(std::vector<Rect>& out)
{
    std::lock_guard<std::mutex> guard(m_damageMutex);
    m_damage.Take(out);
}

} // namespace Platform
