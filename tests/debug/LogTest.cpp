/*
 * LogCapture receives DebugManager messages in the order they are logged, with LogF's formatting
 * applied, from any thread, and a capture that has been deleted receives nothing.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

TEST(DebugLog, CaptureSeesMessagesInCallOrderFromAnyThread)
{
    Testing::LogCapture capture;
    Debug::DebugManager::Log("Draw: clear failed.\n");
    Debug::DebugManager::LogF("sound deserialize error(%d)", 7);
    ASSERT_EQ(capture.Messages().size(), 2u);
    EXPECT_EQ(capture.Messages()[0], "Draw: clear failed.\n");
    EXPECT_EQ(capture.Messages()[1], "sound deserialize error(7)");

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                Debug::DebugManager::Log("x");
        });
    for (auto& t : threads)
        t.join();
    // Two messages from before, plus 4 threads × 100 messages = 402.
    EXPECT_EQ(capture.Messages().size(), 402u);
}

TEST(DebugLog, DetachedSinkHearsNothing)
{
    // Deleting this capture detaches it, so "after" reaches only the capture named other.
    auto* capture = new Testing::LogCapture;
    delete capture;
    Testing::LogCapture other;
    Debug::DebugManager::Log("after");
    EXPECT_EQ(other.Messages().size(), 1u);
}
