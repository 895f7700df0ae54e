#include "platform/RasterTexture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/RasterQueue.h"
#include "platform/SparePixels.h"

namespace Platform {
namespace {

std::atomic<uint64_t> g_nextSerial{1};

} // namespace

void RasterTexture::ReleaseSparePixels() { SparePixels::Get().ReleaseAll(); }

RasterTexture::RasterTexture(int width, int height, PixelFormat format, uint32_t usage, Pool pool,
                             std::weak_ptr<RasterQueue> queue)
    : m_width(width), m_height(height), m_format(format), m_usage(usage), m_pool(pool),
      m_serial(g_nextSerial.fetch_add(1)), m_queue(std::move(queue))
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bytes >= kMappedBytes) {
        // Large pictures take whole pages: page-aligned and zeroed, and
        // fresh ones become resident only where they are drawn into, which
        // spares start-up from clearing megabytes nobody reads.
        if (void* p = SparePixels::Get().Take(bytes, &m_resident)) {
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

void RasterTexture::PrepareWholeWrite()
{
    // Pages taken resident (a spare, a block of the stock) are not walked
    // again: that still costs a screen's picture 0.15 ms on the frame.
    if (m_mappedBytes > 0 && !m_resident)
        SparePixels::Populate(m_pixels, m_mappedBytes);
}

std::shared_ptr<RasterTexture> RasterTexture::MakeCopy(bool lockPixels)
{
    std::shared_ptr<RasterTexture> copy;
    try {
        copy = std::make_shared<RasterTexture>(m_width, m_height, PixelFormat::A8R8G8B8, UsageNone, Pool::Managed, m_queue);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!copy->Valid())
        return nullptr;
    // Every pixel is written: its pages come at once.
    copy->PrepareWholeWrite();
    LockedRect in{Pitch(), m_pixels};
    LockedRect out{copy->Pitch(), copy->m_pixels};
    if (lockPixels && LockRect(in, nullptr, LockReadOnly) != GfxResult::Ok)
        return nullptr;
    if (lockPixels && copy->LockRect(out) != GfxResult::Ok) {
        UnlockRect();
        return nullptr;
    }
    const bool opaqueFormat = m_format == PixelFormat::X8R8G8B8;
    for (int y = 0; y < m_height; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(in.bits) + static_cast<size_t>(y) * in.pitch);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out.bits) + static_cast<size_t>(y) * out.pitch);
        if (opaqueFormat) {
            for (int x = 0; x < m_width; ++x)
                d[x] = s[x] | 0xFF000000u;
        } else {
            std::memcpy(d, s, static_cast<size_t>(m_width) * 4);
        }
    }
    if (lockPixels) {
        copy->UnlockRect();
        UnlockRect();
    }
    return copy;
}

RasterTexture::~RasterTexture()
{
    if (m_mappedBytes > 0)
        SparePixels::Get().Give(m_pixels, m_mappedBytes);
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
    return ScanOpaque();
}

bool RasterTexture::ScanOpaque()
{
    const uint64_t now = ChangeCount();
    std::lock_guard<std::mutex> guard(m_opaqueMutex);
    if (m_opaqueAt == now)
        return m_opaque;
    bool opaque = m_pixels != nullptr;
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    // The alphas of a block are ANDed together, a loop the compiler runs on
    // vector registers, and the block tells whether to go on: a board a wipe
    // changes every frame is scanned every frame.
    constexpr size_t kBlock = 256;
    size_t i = 0;
    for (; opaque && i + kBlock <= count; i += kBlock) {
        uint32_t all = 0xFFFFFFFFu;
        for (size_t j = 0; j < kBlock; ++j)
            all &= m_pixels[i + j];
        opaque = (all >> 24) == 0xFF;
    }
    for (; opaque && i < count; ++i)
        opaque = (m_pixels[i] >> 24) == 0xFF;
    m_opaque = opaque;
    m_opaqueAt = now;
    return opaque;
}

AlphaCoverage::AlphaCoverage(const uint32_t* pixels, int width, int height)
{
    const int tilesW = (width + (1 << kTileShift) - 1) >> kTileShift;
    const int tilesH = (height + (1 << kTileShift) - 1) >> kTileShift;
    m_stride = tilesW + 1;
    m_sums.assign(static_cast<size_t>(m_stride) * static_cast<size_t>(tilesH + 1), 0);
    // First the tiles themselves (one at index x + 1, y + 1), then the sums.
    m_rowRuns.reserve(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        m_rowRuns.push_back(static_cast<uint32_t>(m_runs.size()));
        const size_t firstRun = m_runs.size();
        auto add = [&](int from, int to) { // texels [from, to) all have alpha
            if (m_runs.size() > firstRun && from - m_runs.back().end < kRunGap)
                m_runs.back().end = to;
            else
                m_runs.push_back(Run{from, to});
        };
        // Eight texels at a time: a picture's clear surround and its solid
        // middle are passed in whole groups, the edges between texel by texel.
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            int withAlpha = 0;
            for (int i = 0; i < 8; ++i)
                withAlpha += (row[x + i] >> 24) != 0 ? 1 : 0;
            if (withAlpha == 0)
                continue;
            if (withAlpha == 8) {
                add(x, x + 8);
                continue;
            }
            for (int i = x; i < x + 8; ++i)
                if ((row[i] >> 24) != 0)
                    add(i, i + 1);
        }
        for (; x < width; ++x)
            if ((row[x] >> 24) != 0)
                add(x, x + 1);
        uint32_t* tiles = m_sums.data() + static_cast<size_t>((y >> kTileShift) + 1) * static_cast<size_t>(m_stride) + 1;
        for (int x = 0; x < width; x += 1 << kTileShift) {
            const int end = std::min(width, x + (1 << kTileShift));
            uint32_t any = 0;
            for (int i = x; i < end; ++i)
                any |= row[i];
            tiles[x >> kTileShift] |= (any >> 24) != 0 ? 1u : 0u;
        }
    }
    m_rowRuns.push_back(static_cast<uint32_t>(m_runs.size()));
    for (int y = 1; y <= tilesH; ++y) {
        uint32_t* row = m_sums.data() + static_cast<size_t>(y) * static_cast<size_t>(m_stride);
        const uint32_t* above = row - m_stride;
        uint32_t across = 0;
        for (int x = 1; x <= tilesW; ++x) {
            across += row[x];
            row[x] = across + above[x];
        }
    }
}

std::shared_ptr<const AlphaCoverage> RasterTexture::Coverage()
{
    const uint64_t now = ChangeCount();
    std::lock_guard<std::mutex> guard(m_coverageMutex);
    if (m_coverageAt != now || m_coverage == nullptr) {
        if (m_pixels == nullptr)
            return nullptr;
        m_coverage = std::make_shared<const AlphaCoverage>(m_pixels, m_width, m_height);
        m_coverageAt = now;
    }
    return m_coverage;
}

void RasterTexture::PrepareForDrawing()
{
    // No other thread reaches the picture yet: the pixels are read without
    // the lock every texture of the device shares, which the frame's draws
    // take and a worker must never hold.
    if (m_format != PixelFormat::X8R8G8B8 && !ScanOpaque())
        Coverage();
}

bool RasterTexture::IsPreparedForDrawing()
{
    const uint64_t now = ChangeCount();
    bool opaque = m_format == PixelFormat::X8R8G8B8;
    if (!opaque) {
        std::lock_guard<std::mutex> guard(m_opaqueMutex);
        if (m_opaqueAt != now)
            return false;
        opaque = m_opaque;
    }
    std::lock_guard<std::mutex> guard(m_coverageMutex);
    return opaque || (m_coverageAt == now && m_coverage != nullptr);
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
