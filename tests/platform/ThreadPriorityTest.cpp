#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RasterThreadPool.h"
#include "platform/ThreadPriority.h"

namespace {

// Runs `body` on a thread of its own, so that the test program's main thread
// keeps its priority whatever the body asks for.
void OnOwnThread(const std::function<void()>& body)
{
    std::thread thread(body);
    thread.join();
}

// Where raising is allowed (as root, the way the tests run here and in CI),
// the frame thread runs at the raised nice, so do the drawing pool's band
// threads it starts, and any other thread it starts begins at the usual 0.
// Where it is not, the thread is left as it was and the reason is given.
TEST(ThreadPriority, TheFrameThreadAndItsBandsAreFavouredAndOtherThreadsAreNot)
{
    OnOwnThread([] {
        const int before = Platform::CurrentThreadNice();
        std::string whyNot;
        if (!Platform::FavourFrameWork(Platform::FrameWork::Drawing, &whyNot)) {
            EXPECT_EQ(Platform::CurrentThreadNice(), before);
            EXPECT_FALSE(whyNot.empty());
            GTEST_SKIP() << "raising a priority is not allowed here: " << whyNot;
        }
        EXPECT_EQ(Platform::CurrentThreadNice(), std::min(before, Platform::kFrameWorkNice));
        // Asked again (a second view started on the same thread), it still is.
        EXPECT_TRUE(Platform::FavourFrameWork(Platform::FrameWork::Drawing, &whyNot)) << whyNot;
        EXPECT_EQ(Platform::CurrentThreadNice(), std::min(before, Platform::kFrameWorkNice));

        int workerNice = 99;
        std::thread worker([&] { workerNice = Platform::CurrentThreadNice(); });
        worker.join();
        EXPECT_EQ(workerNice, 0);

        Platform::RasterThreadPool pool;
        pool.SetThreadCount(3);
        std::mutex mutex;
        std::vector<int> bands;
        std::atomic<int> arrived{0};
        pool.Run(3, [&](int) {
            // Every band waits for the others, so each runs on a thread of its own.
            ++arrived;
            while (arrived.load() < 3)
                std::this_thread::yield();
            std::lock_guard<std::mutex> lock(mutex);
            bands.push_back(Platform::CurrentThreadNice());
        });
        EXPECT_EQ(bands, std::vector<int>(3, Platform::CurrentThreadNice()));
    });
}

// A thread reading ahead is favoured over other programs but less than the
// drawing, and a thread it starts begins at the usual nice.
TEST(ThreadPriority, AThreadReadingAheadIsFavouredLessThanTheDrawing)
{
    OnOwnThread([] {
        const int before = Platform::CurrentThreadNice();
        std::string whyNot;
        if (!Platform::FavourFrameWork(Platform::FrameWork::ReadingAhead, &whyNot)) {
            EXPECT_EQ(Platform::CurrentThreadNice(), before);
            GTEST_SKIP() << "raising a priority is not allowed here: " << whyNot;
        }
        EXPECT_EQ(Platform::CurrentThreadNice(), std::min(before, Platform::kReadAheadNice));
        EXPECT_LT(Platform::kFrameWorkNice, Platform::kReadAheadNice);
        int startedNice = 99;
        std::thread started([&] { startedNice = Platform::CurrentThreadNice(); });
        started.join();
        EXPECT_EQ(startedNice, 0);
    });
}

} // namespace
