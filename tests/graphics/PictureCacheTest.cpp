#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "data/FileLoader.h"
#include "graphics/PictureCache.h"
#include "platform/SparePixels.h"
#include "tests/support/TestSupport.h"

namespace {

using Drawing::Picture;
using Drawing::PictureCache;

// Pictures one texel high named "<name>:<width>", so a row of the table says
// how many bytes each one takes (4 a texel). Counts the decodes per name.
struct FakeDecoder {
    std::mutex mutex;
    std::map<std::string, int> decodes;

    PictureCache::Decoder Get()
    {
        return [this](const std::string& path, PictureCache::Source, Picture& out, std::vector<std::string>& messages) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++decodes[path];
            }
            const size_t colon = path.find(':');
            const int width = colon == std::string::npos ? 0 : std::stoi(path.substr(colon + 1));
            if (width <= 0) {
                messages.push_back("no picture: " + path + "\n");
                return false;
            }
            out.texture = std::make_shared<Platform::RasterTexture>(width, 1, Platform::PixelFormat::A8R8G8B8, 0,
                                                                    Platform::Pool::Managed,
                                                                    std::weak_ptr<Platform::RasterQueue>());
            out.info.width = width;
            out.info.height = 1;
            return true;
        };
    }
};

TEST(PictureCacheTest, KeepsPicturesUpToItsBoundEvictingTheLeastRecentlyUsed)
{
    struct Case {
        const char* name;
        size_t bound;
        std::vector<std::string> acquired; // in order
        std::set<std::string> kept;
        size_t bytes;
        uint64_t decodes;
    } cases[] = {
        {"all fit", 400, {"a:20", "b:20", "c:20", "a:20"}, {"a:20", "b:20", "c:20"}, 240, 3},
        {"exactly the bound", 160, {"a:20", "b:20"}, {"a:20", "b:20"}, 160, 2},
        {"the oldest goes", 160, {"a:20", "b:20", "c:20"}, {"b:20", "c:20"}, 160, 3},
        {"a use makes it recent", 160, {"a:20", "b:20", "a:20", "c:20"}, {"a:20", "c:20"}, 160, 3},
        {"an evicted picture is decoded again", 160, {"a:20", "b:20", "c:20", "a:20"}, {"c:20", "a:20"}, 160, 4},
        {"one large picture evicts several", 240, {"a:20", "b:20", "c:20", "d:40"}, {"c:20", "d:40"}, 240, 4},
        {"a picture past the bound is used but not kept", 100, {"a:10", "big:50", "big:50"}, {"a:10"}, 40, 3},
        {"a picture that fails is not kept", 400, {"a:20", "broken:0", "broken:0"}, {"a:20"}, 80, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDecoder decoder;
        PictureCache cache(c.bound, decoder.Get());
        for (const std::string& path : c.acquired) {
            Picture picture;
            const bool ok = cache.Acquire(path, PictureCache::Source::Resource, picture);
            EXPECT_EQ(ok, path.find(":0") == std::string::npos) << path;
            EXPECT_EQ(ok, picture.texture != nullptr) << path;
        }
        EXPECT_EQ(cache.GetBytes(), c.bytes);
        EXPECT_EQ(cache.GetCount(), c.kept.size());
        for (const std::string& path : c.kept)
            EXPECT_TRUE(cache.Contains(path)) << path;
        EXPECT_EQ(cache.GetDecodeCount(), c.decodes);
        EXPECT_LE(cache.GetBytes(), c.bound);
    }
}

// A small file (a frame table) is read once and then served as kept, counted
// in the bound, until it changes on disk; a missing one is no file.
TEST(PictureCacheTest, AKeptFileIsReadAgainOnlyOnceItChanged)
{
    Testing::TempDir folder;
    const std::string path = folder.Write("Animation/a.frm", "abc").string();
    FakeDecoder decoder;
    PictureCache cache(400, decoder.Get());
    const auto acquire = [&](std::string& text, std::uint64_t& reads) {
        reads = IO::FileLoader::ReadCount();
        std::shared_ptr<const IO::ByteBuffer> bytes;
        const bool ok = cache.AcquireFile(path, bytes);
        reads = IO::FileLoader::ReadCount() - reads;
        text = ok && bytes != nullptr ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
    };
    std::string text;
    std::uint64_t reads = 0;
    acquire(text, reads);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(reads, 1u);
    acquire(text, reads);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(reads, 0u);
    EXPECT_EQ(cache.GetBytes(), 3u);
    folder.Write("Animation/a.frm", "abcdef");
    acquire(text, reads);
    EXPECT_EQ(text, "abcdef");
    EXPECT_EQ(reads, 1u);
    EXPECT_EQ(cache.GetBytes(), 6u);
    std::filesystem::remove(path);
    acquire(text, reads);
    EXPECT_EQ(text, "(none)");
    EXPECT_EQ(cache.GetDecodeCount(), 0u);
}

TEST(PictureCacheTest, BoundComesFromTheEnvironment)
{
    struct Case {
        const char* value; // null: unset
        size_t bound;
    } cases[] = {
        {nullptr, size_t{256} << 20}, {"64", size_t{64} << 20}, {"0", size_t{256} << 20},
        {"-5", size_t{256} << 20},    {"12x", size_t{256} << 20}, {"", size_t{256} << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
        if (c.value != nullptr)
            setenv("QV_PICTURE_CACHE_MB", c.value, 1);
        else
            unsetenv("QV_PICTURE_CACHE_MB");
        EXPECT_EQ(PictureCache::BoundFromEnvironment(), c.bound);
    }
    unsetenv("QV_PICTURE_CACHE_MB");
}

// The worker holds "slow:8" inside its decoder until the test lets it go.
struct HeldDecoder : FakeDecoder {
    std::condition_variable changed;
    bool entered = false;
    bool released = false;

    PictureCache::Decoder Held()
    {
        PictureCache::Decoder plain = Get();
        return [this, plain](const std::string& path, PictureCache::Source source, Picture& out,
                             std::vector<std::string>& messages) {
            // Only the first decode of it is held: the worker's.
            std::unique_lock<std::mutex> lock(mutex);
            if (path == "slow:8" && !entered) {
                entered = true;
                changed.notify_all();
                changed.wait(lock, [this] { return released; });
            }
            lock.unlock();
            return plain(path, source, out, messages);
        };
    }
    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(PictureCacheTest, APictureAskedForWhileTheWorkerDecodesItIsDecodedOnce)
{
    HeldDecoder decoder;
    PictureCache cache(size_t{1} << 20, decoder.Held());
    // However long the worker takes here, the caller waits for it.
    cache.SetWorkerWaitLimit(std::chrono::hours(1));
    cache.Prefetch("slow:8");
    cache.Prefetch("queued:4");
    cache.Prefetch("slow:8"); // asked twice, queued once
    decoder.WaitEntered();

    // A picture still waiting in the queue is taken back and decoded by the
    // caller, and the worker does not decode it again.
    Picture queued;
    ASSERT_TRUE(cache.Acquire("queued:4", PictureCache::Source::Resource, queued));

    // The one in the worker's hands is waited for.
    Picture slow;
    std::atomic<bool> acquired{false};
    std::thread caller([&] { acquired = cache.Acquire("slow:8", PictureCache::Source::Resource, slow); });
    while (cache.GetWaiterCount() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(acquired.load());
    decoder.Release();
    caller.join();
    cache.WaitIdle();

    EXPECT_TRUE(acquired.load());
    ASSERT_NE(slow.texture, nullptr);
    EXPECT_EQ(slow.texture->Width(), 8);
    EXPECT_EQ(decoder.decodes["slow:8"], 1);
    EXPECT_EQ(decoder.decodes["queued:4"], 1);
    EXPECT_EQ(cache.GetDecodeCount(), 2u);
    // The worker also found where the picture's alpha lies, so its first
    // draw does not scan it on the frame; a caller's own decode leaves that
    // to a draw that needs it.
    EXPECT_TRUE(slow.texture->IsPreparedForDrawing());
    EXPECT_FALSE(queued.texture->IsPreparedForDrawing());
    // What the worker decoded is the picture every later caller is given.
    Picture again;
    ASSERT_TRUE(cache.Acquire("slow:8", PictureCache::Source::Resource, again));
    EXPECT_EQ(again.texture, slow.texture);
    EXPECT_EQ(cache.GetDecodeCount(), 2u);
}

TEST(PictureCacheTest, APictureTheWorkerHoldsPastTheLimitIsDecodedByTheCaller)
{
    // The worker gets no further (a busy machine gives it no processor): the
    // frame waits out the limit, not the worker.
    HeldDecoder decoder;
    PictureCache cache(size_t{1} << 20, decoder.Held());
    cache.Prefetch("slow:8");
    decoder.WaitEntered();

    Picture slow;
    ASSERT_TRUE(cache.Acquire("slow:8", PictureCache::Source::Resource, slow));
    ASSERT_NE(slow.texture, nullptr);
    EXPECT_EQ(slow.texture->Width(), 8);
    EXPECT_EQ(decoder.decodes["slow:8"], 1);
    EXPECT_EQ(cache.GetWaiterCount(), 0);

    // The worker's copy, finished later, does not replace the one the
    // caller kept and every later caller is given.
    decoder.Release();
    cache.WaitIdle();
    EXPECT_EQ(decoder.decodes["slow:8"], 2);
    Picture again;
    ASSERT_TRUE(cache.Acquire("slow:8", PictureCache::Source::Resource, again));
    EXPECT_EQ(again.texture, slow.texture);
    EXPECT_EQ(cache.GetCount(), 1u);
}

TEST(PictureCacheTest, TheIdleWorkerMakesTheFramesNextScreensAhead)
{
    Platform::SparePixels& spares = Platform::SparePixels::Get();
    spares.ReleaseAll();
    spares.SetFrameThread();
    const size_t screen = size_t{1024} * 576 * 4;
    auto makeScreen = [] {
        return std::make_shared<Platform::RasterTexture>(1024, 576, Platform::PixelFormat::A8R8G8B8, 0,
                                                         Platform::Pool::Managed,
                                                         std::weak_ptr<Platform::RasterQueue>());
    };
    FakeDecoder decoder;
    {
        PictureCache cache(size_t{1} << 20, decoder.Get());
        // A capture before the worker runs: its size is asked for, and the
        // worker, once a page's picture started it, makes two of them.
        const auto capture = makeScreen();
        cache.Prefetch("background:4");
        cache.WaitIdle();
        EXPECT_TRUE(cache.Contains("background:4"));
        ASSERT_TRUE(Testing::SpinUntil([&] { return spares.Stocked(screen).blocks == 2; }));

        // The frame takes one: the worker is woken for it with no picture
        // asked for, and makes it again.
        const auto copy = makeScreen();
        EXPECT_TRUE(Testing::SpinUntil([&] { return spares.Stocked(screen).blocks == 2; }));
        EXPECT_LE(spares.Stocked().bytes, Platform::SparePixels::kStockMaxBytes);
    }
    // With the cache gone, a screen made on the frame wakes nobody.
    EXPECT_NE(makeScreen()->Pixels(), nullptr);
    spares.ReleaseAll();
}

} // namespace
