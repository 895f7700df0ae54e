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
// a favoured thread runs at its kind's nice, the drawing's below the
// serving one's, also after a second call (a second view started on the
// same thread), and a thread it starts begins at the usual 0; the drawing
// pool's band threads run as favoured as the thread that draws. Where it is
// not allowed, the thread is left as it was and the reason is given.
TEST(ThreadPriority, FavouredThreadsRunAtTheirKindsNiceAndThreadsTheyStartDoNot)
{
    EXPECT_LT(Platform::kFrameWorkNice, Platform::kServingNice);
    const struct {
        Platform::FrameWork work;
        int nice;
    } kinds[] = {{Platform::FrameWork::Drawing, Platform::kFrameWorkNice},
                 {Platform::FrameWork::Serving, Platform::kServingNice}};
    std::string refused;
    for (const auto& kind : kinds)
        OnOwnThread([&] {
            const int before = Platform::CurrentThreadNice();
            std::string whyNot;
            if (!Platform::FavourFrameWork(kind.work, &whyNot)) {
                EXPECT_EQ(Platform::CurrentThreadNice(), before);
                EXPECT_FALSE(whyNot.empty());
                refused = whyNot;
                return;
            }
            const int favoured = std::min(before, kind.nice);
            EXPECT_EQ(Platform::CurrentThreadNice(), favoured);
            EXPECT_TRUE(Platform::FavourFrameWork(kind.work, &whyNot)) << whyNot;
            EXPECT_EQ(Platform::CurrentThreadNice(), favoured);

            int startedNice = 99;
            std::thread started([&] { startedNice = Platform::CurrentThreadNice(); });
            started.join();
            EXPECT_EQ(startedNice, 0);
            if (kind.work != Platform::FrameWork::Drawing)
                return;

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
            EXPECT_EQ(bands, std::vector<int>(3, favoured));
        });
    if (!refused.empty())
        GTEST_SKIP() << "raising a priority is not allowed here: " << refused;
}

} // namespace
