#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/DamageRegion.h"
#include "platform/RasterTypes.h"

namespace Platform {

class RasterQueue;

// Where a picture has any alpha at all, in tiles of 4 x 4 texels and as runs
// along each row, so that a draw can pass over the parts of a scaled or
// rotated picture that are wholly clear without sampling them: a clear texel
// blended over anything leaves it.
class AlphaCoverage {
public:
    static constexpr int kTileShift = 2;
    // Texels [begin, end) of a row. A clear gap shorter than kRunGap joins
    // the runs either side, which bounds their number.
    struct Run {
        int begin, end;
    };
    static constexpr int kRunGap = 4;

    AlphaCoverage(const uint32_t* pixels, int width, int height);
    // True when a texel of columns [x0, x1] and rows [y0, y1] (inclusive,
    // inside the picture) has alpha above 0.
    bool AnyAlpha(int x0, int y0, int x1, int y1) const
    {
        x0 >>= kTileShift;
        y0 >>= kTileShift;
        x1 = (x1 >> kTileShift) + 1;
        y1 = (y1 >> kTileShift) + 1;
        return At(x1, y1) - At(x0, y1) - At(x1, y0) + At(x0, y0) != 0;
    }

    // The runs of texels with alpha in row y (inside the picture), in order.
    const Run* RunsBegin(int y) const { return m_runs.data() + m_rowRuns[static_cast<size_t>(y)]; }
    const Run* RunsEnd(int y) const { return m_runs.data() + m_rowRuns[static_cast<size_t>(y) + 1]; }

private:
    // Tiles with alpha among the first x columns and y rows of tiles.
    uint32_t At(int x, int y) const { return m_sums[static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(x)]; }
    int m_stride;
    std::vector<uint32_t> m_sums;
    std::vector<Run> m_runs;
    std::vector<uint32_t> m_rowRuns; // row y's runs start at m_rowRuns[y]
};

// A 32-bit picture the device can sample from or draw into. Shared by
// reference count (std::shared_ptr); the last owner frees the pixels.
//
// Locking gives direct access to the pixels. A lock first makes every pending
// draw that reads or writes this texture take effect, and holds the texture's
// own mutex until the unlock, so a movie thread can fill a texture while the
// main thread keeps drawing. Every unlock counts as a change of the picture.
class RasterTexture {
public:
    RasterTexture(int width, int height, PixelFormat format, uint32_t usage, Pool pool,
                  std::weak_ptr<RasterQueue> queue);
    ~RasterTexture();
    RasterTexture(const RasterTexture&) = delete;
    RasterTexture& operator=(const RasterTexture&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PixelFormat Format() const { return m_format; }
    Pool GetPool() const { return m_pool; }
    bool IsRenderTarget() const { return (m_usage & UsageRenderTarget) != 0; }
    int Pitch() const { return m_width * 4; }

    // The whole surface, or the rectangle given (a rectangle reaching outside
    // the surface fails with InvalidCall). A read-only lock is no change.
    enum LockFlags : unsigned { LockNone = 0, LockReadOnly = 1 };
    GfxResult LockRect(LockedRect& out, const Rect* rect = nullptr, unsigned flags = LockNone);
    GfxResult UnlockRect();

    // A number that never repeats for another texture of this process, and a
    // count of the changes to its pixels; together they identify a picture.
    uint64_t Serial() const { return m_serial; }
    uint64_t ChangeCount() const { return m_changes.load(std::memory_order_acquire); }

    // True when every pixel is opaque (X8R8G8B8 always is). Cached per change.
    bool IsOpaque();

    // The alpha coverage of the pixels as they are now, made on first use
    // after each change. Only for the device's draws, which hold the pixels
    // still while they run.
    std::shared_ptr<const AlphaCoverage> Coverage();
    // Works out now what the first draw after this change would otherwise
    // work out itself: whether every pixel is opaque and, when not, where the
    // alpha lies. Only for the thread that has just filled a picture no other
    // thread reaches yet (the picture decoder), so the frame that first shows
    // it, scaled or turned, does not scan its pixels.
    void PrepareForDrawing();
    // Whether both are known for the pixels as they are now.
    bool IsPreparedForDrawing();

    // A new managed texture of this one's size, on the same device, holding
    // its pixels as A8R8G8B8 (an opaque format's alpha set to 255): for code
    // that writes pixels others share. Null when there is no memory for it.
    // Without `lockPixels`, for a decoded picture that no draw writes: read
    // without the device's pixel lock, which a worker must never hold, since
    // the frame takes it.
    std::shared_ptr<RasterTexture> MakeCopy(bool lockPixels = true);

    // Gives back to the system the pages of freed pictures kept for the next
    // picture of their size and those made ahead for the frame (SparePixels):
    // for whoever must measure a process with nothing left over, such as the
    // benchmarks between figures.
    static void ReleaseSparePixels();

    // Raw access for the device's own kernels (no locking, no flushing).
    uint32_t* Pixels() { return m_pixels; }
    const uint32_t* Pixels() const { return m_pixels; }
    uint32_t* Row(int y) { return m_pixels + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    const uint32_t* Row(int y) const { return m_pixels + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    bool Valid() const { return m_pixels != nullptr || m_width == 0 || m_height == 0; }

    // The lock over the pixels, shared by every texture of one device, so
    // drawing holds one lock however many textures it reads.
    std::recursive_mutex& Mutex() { return *m_mutex; }

    // Changed areas since the last call of TakeDamage. Drawing marks the
    // rectangles it recomposed; a lock marks the rectangle it gave.
    void MarkDamage(const Rect& r);
    void MarkDamageAll();
    // Fills the rectangles changed since the last take (disjoint, clipped to
    // the texture) and clears the record.
    void TakeDamage(std::vector<Rect>& out);
    // Makes every page of the pixels resident in one call, for a texture
    // about to be written whole (a decoded picture): faulting them in one by
    // one as they are first written costs several times more.
    void PrepareWholeWrite();
    // Called by the device after it drew into the texture.
    void NoteDrawn() { m_changes.fetch_add(1, std::memory_order_acq_rel); }
    // Pending draws that read or write the texture. A lock asks the device to
    // execute them only when there are some, so locking a texture no draw
    // uses never waits for the device (and a second lock taken while one is
    // held never does either).
    void AddPendingUse() { m_pendingUses.fetch_add(1, std::memory_order_acq_rel); }
    void ReleasePendingUse() { m_pendingUses.fetch_sub(1, std::memory_order_acq_rel); }

private:
    int m_width;
    int m_height;
    PixelFormat m_format;
    uint32_t m_usage;
    Pool m_pool;
    uint32_t* m_pixels = nullptr;
    size_t m_mappedBytes = 0; // pixels from mmap, 0 when from the heap
    bool m_resident = false;  // every page of them resident from the start
    static constexpr size_t kMappedBytes = 256 * 1024;
    uint64_t m_serial;
    std::atomic<uint64_t> m_changes{0};
    std::atomic<int> m_pendingUses{0};
    std::shared_ptr<std::recursive_mutex> m_mutex;
    std::weak_ptr<RasterQueue> m_queue;
    int m_lockDepth = 0;
    Rect m_lockedRect;
    unsigned m_lockFlags = 0;

    // IsOpaque's scan, kept per change; the caller sees that no other
    // thread writes the pixels meanwhile.
    bool ScanOpaque();

    std::mutex m_opaqueMutex;
    uint64_t m_opaqueAt = ~uint64_t{0};
    bool m_opaque = false;

    std::mutex m_coverageMutex;
    uint64_t m_coverageAt = ~uint64_t{0};
    std::shared_ptr<const AlphaCoverage> m_coverage;

    std::mutex m_damageMutex;
    DamageRegion m_damage;
};

using TexturePtr = std::shared_ptr<RasterTexture>;

} // namespace Platform
