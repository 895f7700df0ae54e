#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

// The pages of large pictures (screens, backgrounds, boards), which the
// frame's thread must not spend its time faulting in.
//
// The frame's thread takes a freed picture's pages kept for the next picture
// of its size (the spares, cleared before they are handed out), else a block
// from the stock, else fresh pages. The stock is a few blocks already
// resident, made by a worker when it is idle, of the sizes for which the
// frame found no spare lately: a screen capture or the copy of a background
// a wipe starts with then costs no page fault on the frame. Blocks the
// spares' caps let go are unmapped by that worker too.
//
// Every other thread (the picture decoder, a movie's) maps fresh pages and
// unmaps its own, off the frame: it never takes a lock the frame takes, and
// never takes the pages the frame was kept.
//
// The screen's size is always stocked, whatever the frame asked for lately:
// the first capture of a run (a fade's start) comes after the frame took
// pictures of many other sizes, and made its 2.3 MB resident on the frame.
//
// Memory held at most: 48 MB of spares (16 blocks), a stock of 6 blocks and
// 32 MB, and 4 blocks of at most 12 MB waiting to be unmapped: 128 MB. For a
// 1024 x 576 game the stock is two screens and two blocks of each of the two
// other sizes the frame lacked last.
class SparePixels {
public:
    static constexpr size_t kMaxBytes = size_t{48} << 20;
    static constexpr size_t kMaxBlocks = 16;
    // A block larger than this is never kept or stocked: it is one of a few
    // pictures of its size, and keeping it would crowd the others out.
    static constexpr size_t kMaxBlockBytes = kMaxBytes / 4;
    static constexpr int kStockSizes = 2;
    static constexpr int kStockPerSize = 2;
    static constexpr size_t kStockMaxBytes = size_t{32} << 20;
    // The sizes the frame lacked lately, and the screen's.
    static constexpr int kStockSlots = (kStockSizes + 1) * kStockPerSize;
    static constexpr int kUnmapSlots = 4;

    // Never destroyed: textures may outlive every other static.
    static SparePixels& Get();

    // The calling thread draws the frames (the one that made the device).
    void SetFrameThread();
    // The size of the device's screen in bytes (0: none), stocked always.
    void SetScreenBytes(size_t bytes);

    // A zeroed block of exactly that size, or null when the system has no
    // memory for it. Pages from the stock or the spares are resident, and
    // `resident` (when given) says whether these were.
    void* Take(size_t bytes, bool* resident = nullptr);
    void Give(void* pixels, size_t bytes);

    // One step of the worker's part: unmaps what the frame let go, then
    // makes one block for the stock. False when there was nothing to do (or
    // no memory to do it with). Never waits on the frame.
    bool Tend();
    // Called (on the frame's thread) when Tend has work; `owner` names who
    // set it, so that only they take it away. The call must not block.
    void SetTender(const void* owner, std::function<void()> wake);
    void ClearTender(const void* owner);

    // Gives every kept, stocked and waiting block back to the system and
    // forgets the sizes the frame asked for and the screen's.
    void ReleaseAll();

    struct Count {
        size_t blocks = 0;
        size_t bytes = 0;
    };
    // What the stock holds now, in all or of one size (0: every size).
    Count Stocked(size_t bytes = 0) const;

    // Makes every page of the block resident in one call: faulting them in
    // one by one as they are first written costs several times more.
    static void Populate(void* pixels, size_t bytes);

private:
    struct Block {
        void* pixels;
        size_t bytes;
    };
    // Handed between the frame's side and the worker's: the side that fills
    // a slot writes `bytes`, then publishes `pixels`; the other reads them
    // and empties the slot by clearing `pixels`.
    struct Slot {
        std::atomic<void*> pixels{nullptr};
        size_t bytes = 0;
    };

    SparePixels() = default;
    bool IsFrameThread() const;
    // On the frame's side, under m_mutex.
    void* TakeStocked(size_t bytes);
    void NoteWanted(size_t bytes);
    bool IsWanted(size_t bytes) const;
    bool PassToUnmap(const Block& block);
    void Wake();

    std::atomic<std::thread::id> m_frameThread{};

    // The frame's side: only the frame's thread takes this lock (and
    // ReleaseAll), so it never waits behind a worker.
    mutable std::mutex m_mutex;
    std::vector<Block> m_blocks;
    size_t m_total = 0;
    // The sizes the frame found no spare for, the latest first; 0 for none.
    std::atomic<size_t> m_wanted[kStockSizes] = {};
    std::atomic<size_t> m_screen{0};
    Slot m_stock[kStockSlots];     // filled by the worker, emptied by the frame
    Slot m_unmaps[kUnmapSlots];    // filled by the frame, emptied by the worker

    // The worker's side: held while it maps and fills a block, so two
    // workers never fill one slot; the frame never takes it.
    std::mutex m_tendMutex;

    std::mutex m_tenderMutex;
    const void* m_tenderOwner = nullptr;
    std::function<void()> m_tender;
};

} // namespace Platform
