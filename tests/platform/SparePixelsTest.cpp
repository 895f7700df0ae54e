#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/types.h>

#include "platform/RasterTexture.h"
#include "platform/SparePixels.h"

namespace {

// Blocks mapped, unmapped and made resident all at once by each thread,
// counted where it happens.
thread_local int t_mapped = 0;
thread_local int t_unmapped = 0;
thread_local size_t t_populated = 0; // bytes
// What the thread mapped last, less what it trimmed off since: a block
// mapped on a huge-page boundary is mapped larger and trimmed at once.
thread_local uintptr_t t_spanStart = 0;
thread_local uintptr_t t_spanEnd = 0;

} // namespace

// The engine's calls of these three reach the __wrap_ functions, which the
// link of this program alone puts in their place (tests/CMakeLists.txt); the
// __real_ names are the system's.
extern "C" {
void* __real_mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset);
int __real_munmap(void* addr, size_t length);
int __real_madvise(void* addr, size_t length, int advice);

void* __wrap_mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    void* p = __real_mmap(addr, length, prot, flags, fd, offset);
    if (p != MAP_FAILED) {
        ++t_mapped;
        t_spanStart = reinterpret_cast<uintptr_t>(p);
        t_spanEnd = t_spanStart + length;
    }
    return p;
}

int __wrap_munmap(void* addr, size_t length)
{
    const auto start = reinterpret_cast<uintptr_t>(addr);
    const uintptr_t end = start + length;
    const bool trim = start >= t_spanStart && end <= t_spanEnd && end - start < t_spanEnd - t_spanStart &&
                      (start == t_spanStart || end == t_spanEnd);
    if (!trim)
        ++t_unmapped;
    else if (start == t_spanStart)
        t_spanStart = end;
    else
        t_spanEnd = start;
    return __real_munmap(addr, length);
}

int __wrap_madvise(void* addr, size_t length, int advice)
{
#ifdef MADV_POPULATE_WRITE
    if (advice == MADV_POPULATE_WRITE)
        t_populated += length;
#endif
    return __real_madvise(addr, length, advice);
}
}

namespace {

using Platform::SparePixels;

constexpr size_t kMb = size_t{1} << 20;

struct WorkerCounts {
    int mapped = 0;
    int unmapped = 0;
};

// What the picture decoder does when idle, on a thread of its own.
WorkerCounts TendOnAWorker()
{
    WorkerCounts counts;
    std::thread worker([&counts] {
        while (SparePixels::Get().Tend()) {
        }
        counts = {t_mapped, t_unmapped};
    });
    worker.join();
    return counts;
}

class SparePixelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        SparePixels::Get().ReleaseAll();
        SparePixels::Get().SetFrameThread();
        t_mapped = t_unmapped = t_populated = 0;
    }
    void TearDown() override { SparePixels::Get().ReleaseAll(); }
};

std::unique_ptr<Platform::RasterTexture> Screen()
{
    return std::make_unique<Platform::RasterTexture>(1024, 576, Platform::PixelFormat::A8R8G8B8, 0,
                                                     Platform::Pool::Managed, std::weak_ptr<Platform::RasterQueue>());
}

bool AllZero(const Platform::RasterTexture& texture)
{
    const uint32_t* pixels = texture.Pixels();
    return pixels != nullptr &&
           std::all_of(pixels, pixels + static_cast<size_t>(texture.Width()) * static_cast<size_t>(texture.Height()),
                       [](uint32_t texel) { return texel == 0; });
}

TEST_F(SparePixelsTest, TheFrameTakesScreensMadeAheadAndZeroedAndNoOtherThreadTakesThem)
{
    const size_t screen = size_t{1024} * 576 * 4;
    // The first screen finds nothing made ahead: it maps its own pages, and
    // the worker makes two of its size.
    auto first = Screen();
    EXPECT_EQ(t_mapped, 1);
    EXPECT_EQ(TendOnAWorker().mapped, 2);
    EXPECT_EQ(SparePixels::Get().Stocked(screen).blocks, 2u);

    // Two more while the first is in use (a capture, then a wipe's copy):
    // no page mapped on the frame, none walked again before it is written
    // whole, and every texel clear. The first's fresh pages are made
    // resident at once.
    auto second = Screen();
    auto third = Screen();
    for (auto* whole : {first.get(), second.get(), third.get()})
        whole->PrepareWholeWrite();
    EXPECT_EQ(t_populated, screen);
    EXPECT_EQ(t_mapped, 1);
    EXPECT_EQ(SparePixels::Get().Stocked().blocks, 0u);
    EXPECT_TRUE(AllZero(*second));
    EXPECT_TRUE(AllZero(*third));

    // A screen the frame drew into and let go comes back cleared.
    std::fill(second->Pixels(), second->Pixels() + 1024 * 576, 0xFF123456u);
    second.reset();
    auto again = Screen();
    again->PrepareWholeWrite();
    EXPECT_EQ(t_populated, screen);
    EXPECT_EQ(t_mapped, 1);
    EXPECT_TRUE(AllZero(*again));

    // The picture decoder maps pages of its own and unmaps them itself; the
    // stock stays for the frame.
    TendOnAWorker();
    ASSERT_EQ(SparePixels::Get().Stocked(screen).blocks, 2u);
    WorkerCounts decoder;
    std::thread other([&decoder] {
        Screen().reset();
        decoder = {t_mapped, t_unmapped};
    });
    other.join();
    EXPECT_EQ(decoder.mapped, 1);
    EXPECT_EQ(decoder.unmapped, 1);
    EXPECT_EQ(SparePixels::Get().Stocked(screen).blocks, 2u);
}

TEST_F(SparePixelsTest, TheStockHoldsTheScreenAndTheLatestSizesTheFrameLackedWithinItsBound)
{
    constexpr size_t kTend = 0; // the worker tends the stock here
    constexpr size_t kScreen = size_t{1024} * 576 * 4;
    const size_t a = 2 * kMb, b = 3 * kMb, c = 4 * kMb;
    struct Case {
        const char* name;
        std::vector<size_t> asked; // in order, each kept in use
        std::map<size_t, size_t> stocked;
        size_t screen = 0; // the device's, given before the frame asks
    } cases[] = {
        {"one size", {a}, {{a, 2}}},
        {"the two latest sizes", {a, b, c}, {{b, 2}, {c, 2}}},
        {"a size asked again is the latest", {a, b, a, c}, {{a, 2}, {c, 2}}},
        {"a size no longer asked for makes room", {a, kTend, b, c}, {{b, 2}, {c, 2}}},
        {"the byte bound", {10 * kMb, 9 * kMb}, {{9 * kMb, 2}, {10 * kMb, 1}}},
        {"past a quarter of the spares' bound nothing is made", {13 * kMb}, {}},
        {"the screen before the frame asks for it", {}, {{kScreen, 2}}, kScreen},
        {"the screen beside the two latest sizes", {a, b, c}, {{kScreen, 2}, {b, 2}, {c, 2}}, kScreen},
        {"the screen asked for is the screen", {kScreen, a}, {{kScreen, 2}, {a, 2}}, kScreen},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetUp();
        SparePixels::Get().SetScreenBytes(test.screen);
        std::vector<std::pair<void*, size_t>> inUse;
        for (const size_t bytes : test.asked) {
            if (bytes == kTend) {
                TendOnAWorker();
                continue;
            }
            inUse.emplace_back(SparePixels::Get().Take(bytes), bytes);
            ASSERT_NE(inUse.back().first, nullptr);
        }
        TendOnAWorker();
        size_t blocks = 0;
        for (const auto& [bytes, count] : test.stocked) {
            EXPECT_EQ(SparePixels::Get().Stocked(bytes).blocks, count) << bytes;
            blocks += count;
        }
        const SparePixels::Count all = SparePixels::Get().Stocked();
        EXPECT_EQ(all.blocks, blocks);
        EXPECT_LE(all.blocks, static_cast<size_t>(SparePixels::kStockSlots));
        EXPECT_LE(all.bytes, SparePixels::kStockMaxBytes);
        // What the frame stopped asking for was unmapped by the worker.
        EXPECT_EQ(t_unmapped, 0);
        for (const auto& [pixels, bytes] : inUse)
            SparePixels::Get().Give(pixels, bytes);
    }
}

TEST_F(SparePixelsTest, BlocksTheSparesLetGoAreUnmappedByTheWorkerUpToTheirBound)
{
    // Five blocks past the cap on kept blocks: four wait for the worker, and
    // the frame unmaps the fifth itself rather than hold more.
    const size_t count = SparePixels::kMaxBlocks + SparePixels::kUnmapSlots + 1;
    std::vector<void*> blocks;
    for (size_t i = 0; i < count; ++i)
        blocks.push_back(SparePixels::Get().Take(kMb));
    for (void* block : blocks)
        SparePixels::Get().Give(block, kMb);
    EXPECT_EQ(t_unmapped, 1);
    EXPECT_EQ(TendOnAWorker().unmapped, SparePixels::kUnmapSlots);
    // The kept ones are taken again without a page mapped.
    const int mapped = t_mapped;
    for (size_t i = 0; i < SparePixels::kMaxBlocks; ++i)
        blocks[i] = SparePixels::Get().Take(kMb);
    EXPECT_EQ(t_mapped, mapped);
    for (size_t i = 0; i < SparePixels::kMaxBlocks; ++i)
        SparePixels::Get().Give(blocks[i], kMb);
}

} // namespace
