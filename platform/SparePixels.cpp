#include "platform/SparePixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace Platform {
namespace {

// The size of a transparent huge page on x86-64.
constexpr size_t kHugePage = size_t{2} << 20;

// Making pages resident holds the process's memory-map lock throughout
// (for reading, as every page fault does): a thread that waits meanwhile to
// map or unmap (a decoder's buffer, a thread's stack) holds up every fault
// that comes after it, and a fault of the frame's was seen to sleep 3 to
// 13 ms there. In pieces this size the lock is let go every 0.1 ms or so.
constexpr size_t kPopulatePiece = size_t{256} << 10;

// Fresh zeroed pages, starting on a huge-page boundary when the picture is
// large enough to hold one, so that a system that backs memory with huge
// pages unasked can back these (the address space trimmed away costs
// nothing).
void* MapPixels(size_t bytes)
{
    if (bytes < kHugePage) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }
    const size_t span = bytes + kHugePage;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t end = aligned + ((bytes + page - 1) & ~(page - 1));
    if (aligned > start)
        munmap(p, aligned - start);
    if (start + span > end)
        munmap(reinterpret_cast<void*>(end), start + span - end);
    return reinterpret_cast<void*>(aligned);
}

void UnmapPixels(void* pixels, size_t bytes)
{
    munmap(pixels, bytes);
}

} // namespace

SparePixels& SparePixels::Get()
{
    static SparePixels* spares = new SparePixels;
    return *spares;
}

void SparePixels::SetFrameThread() { m_frameThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }

void SparePixels::SetScreenBytes(size_t bytes)
{
    m_screen.store(bytes <= kMaxBlockBytes ? bytes : 0, std::memory_order_relaxed);
    Wake();
}

bool SparePixels::IsFrameThread() const
{
    return m_frameThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void* SparePixels::Take(size_t bytes, bool* resident)
{
    if (resident != nullptr)
        *resident = false;
    if (!IsFrameThread())
        return MapPixels(bytes);
    void* spare = nullptr;
    void* stocked = nullptr;
    const bool stockable = bytes <= kMaxBlockBytes;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (size_t i = m_blocks.size(); i-- > 0;) {
            if (m_blocks[i].bytes == bytes) {
                spare = m_blocks[i].pixels;
                m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(i));
                m_total -= bytes;
                break;
            }
        }
        if (spare == nullptr && stockable) {
            NoteWanted(bytes);
            stocked = TakeStocked(bytes);
        }
    }
    if (spare != nullptr) {
        std::memset(spare, 0, bytes);
        if (resident != nullptr)
            *resident = true;
        return spare;
    }
    // The stock is made again (or made at all) for the next one.
    if (stockable)
        Wake();
    // A stocked block is fresh pages made resident: already zero.
    if (stocked != nullptr && resident != nullptr)
        *resident = true;
    return stocked != nullptr ? stocked : MapPixels(bytes);
}

void SparePixels::NoteWanted(size_t bytes)
{
    // Moved to the front; the oldest falls off the end.
    size_t carried = bytes;
    for (std::atomic<size_t>& wanted : m_wanted) {
        const size_t was = wanted.load(std::memory_order_relaxed);
        wanted.store(carried, std::memory_order_relaxed);
        if (was == bytes)
            break;
        carried = was;
    }
}

bool SparePixels::IsWanted(size_t bytes) const
{
    if (bytes == m_screen.load(std::memory_order_relaxed))
        return true;
    for (const std::atomic<size_t>& wanted : m_wanted)
        if (wanted.load(std::memory_order_relaxed) == bytes)
            return true;
    return false;
}

void* SparePixels::TakeStocked(size_t bytes)
{
    void* taken = nullptr;
    for (Slot& slot : m_stock) {
        void* p = slot.pixels.load(std::memory_order_acquire);
        if (p == nullptr)
            continue;
        if (taken == nullptr && slot.bytes == bytes)
            taken = p;
        // Blocks of a size the frame no longer asks for make room for the
        // sizes it does.
        else if (IsWanted(slot.bytes) || !PassToUnmap({p, slot.bytes}))
            continue;
        slot.pixels.store(nullptr, std::memory_order_release);
    }
    return taken;
}

bool SparePixels::PassToUnmap(const Block& block)
{
    if (block.bytes > kMaxBlockBytes)
        return false;
    for (Slot& slot : m_unmaps) {
        if (slot.pixels.load(std::memory_order_acquire) == nullptr) {
            slot.bytes = block.bytes;
            slot.pixels.store(block.pixels, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void SparePixels::Give(void* pixels, size_t bytes)
{
    if (!IsFrameThread()) {
        UnmapPixels(pixels, bytes);
        return;
    }
    std::vector<Block> evicted;
    bool passed = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (bytes > kMaxBlockBytes) {
            evicted.push_back({pixels, bytes});
        } else {
            m_blocks.push_back({pixels, bytes});
            m_total += bytes;
            // The oldest go first, unmapped by the worker where there is room
            // for them to wait (a munmap of a screen costs the frame 0.5 ms).
            while (m_total > kMaxBytes || m_blocks.size() > kMaxBlocks) {
                if (PassToUnmap(m_blocks.front()))
                    passed = true;
                else
                    evicted.push_back(m_blocks.front());
                m_total -= m_blocks.front().bytes;
                m_blocks.erase(m_blocks.begin());
            }
        }
    }
    for (const Block& b : evicted)
        UnmapPixels(b.pixels, b.bytes);
    if (passed)
        Wake();
}

bool SparePixels::Tend()
{
    std::unique_lock<std::mutex> tending(m_tendMutex, std::try_to_lock);
    if (!tending.owns_lock())
        return false; // another worker tends them
    bool did = false;
    for (Slot& slot : m_unmaps) {
        if (void* p = slot.pixels.load(std::memory_order_acquire)) {
            UnmapPixels(p, slot.bytes);
            slot.pixels.store(nullptr, std::memory_order_release);
            did = true;
        }
    }
    // One block a call, of the latest size the stock lacks, so that a
    // picture asked of the worker meanwhile waits for one block at most.
    // The screen's size first, then the latest the frame lacked.
    constexpr int kSizes = kStockSizes + 1;
    size_t wanted[kSizes];
    int held[kSizes] = {};
    wanted[0] = m_screen.load(std::memory_order_relaxed);
    for (int i = 0; i < kStockSizes; ++i) {
        const size_t bytes = m_wanted[i].load(std::memory_order_relaxed);
        wanted[i + 1] = bytes == wanted[0] ? 0 : bytes;
    }
    Slot* empty = nullptr;
    size_t total = 0;
    for (Slot& slot : m_stock) {
        if (slot.pixels.load(std::memory_order_acquire) == nullptr) {
            if (empty == nullptr)
                empty = &slot;
            continue;
        }
        total += slot.bytes;
        for (int i = 0; i < kSizes; ++i)
            held[i] += slot.bytes == wanted[i] ? 1 : 0;
    }
    for (int i = 0; i < kSizes && empty != nullptr; ++i) {
        const size_t bytes = wanted[i];
        if (bytes == 0 || held[i] >= kStockPerSize || total + bytes > kStockMaxBytes)
            continue;
        void* p = MapPixels(bytes);
        if (p == nullptr)
            return did;
        Populate(p, bytes);
        empty->bytes = bytes;
        empty->pixels.store(p, std::memory_order_release);
        return true;
    }
    return did;
}

void SparePixels::SetTender(const void* owner, std::function<void()> wake)
{
    std::lock_guard<std::mutex> guard(m_tenderMutex);
    m_tenderOwner = owner;
    m_tender = std::move(wake);
}

void SparePixels::ClearTender(const void* owner)
{
    // Once this returns no wake of the owner's runs or will run.
    std::lock_guard<std::mutex> guard(m_tenderMutex);
    if (m_tenderOwner != owner)
        return;
    m_tenderOwner = nullptr;
    m_tender = nullptr;
}

void SparePixels::Wake()
{
    std::lock_guard<std::mutex> guard(m_tenderMutex);
    if (m_tender)
        m_tender();
}

void SparePixels::ReleaseAll()
{
    std::lock_guard<std::mutex> tending(m_tendMutex);
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const Block& b : m_blocks)
        UnmapPixels(b.pixels, b.bytes);
    m_blocks.clear();
    m_total = 0;
    auto empty = [](Slot& slot) {
        if (void* p = slot.pixels.exchange(nullptr, std::memory_order_acq_rel))
            UnmapPixels(p, slot.bytes);
    };
    for (Slot& slot : m_stock)
        empty(slot);
    for (Slot& slot : m_unmaps)
        empty(slot);
    for (std::atomic<size_t>& wanted : m_wanted)
        wanted.store(0, std::memory_order_relaxed);
    m_screen.store(0, std::memory_order_relaxed);
}

SparePixels::Count SparePixels::Stocked(size_t bytes) const
{
    // Under the frame's lock nothing empties a slot, and the worker writes
    // only into empty ones.
    std::lock_guard<std::mutex> guard(m_mutex);
    Count count;
    for (const Slot& slot : m_stock) {
        if (slot.pixels.load(std::memory_order_acquire) != nullptr && (bytes == 0 || slot.bytes == bytes)) {
            ++count.blocks;
            count.bytes += slot.bytes;
        }
    }
    return count;
}

void SparePixels::Populate(void* pixels, size_t bytes)
{
    // A kernel that refuses the advice leaves the pages to come as they are
    // written. No huge-page advice: a region so advised is compacted for on
    // the spot where the system defragments on request, which held a wipe's
    // first frame up to 3 ms.
#ifdef MADV_POPULATE_WRITE
    auto* at = static_cast<char*>(pixels);
    for (size_t done = 0; done < bytes; done += kPopulatePiece)
        if (madvise(at + done, std::min(kPopulatePiece, bytes - done), MADV_POPULATE_WRITE) != 0)
            return;
#else
    (void)pixels;
    (void)bytes;
#endif
}

} // namespace Platform
