#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/RasterThreadPool.h"

namespace {

// QV_DRAW_THREADS is taken when it is a whole number from 1 to 64; anything
// else falls back to the machine's count, at most 8.
TEST(RasterThreadPool, CountComesFromTheEnvironmentOrTheMachine)
{
    const char* before = std::getenv("QV_DRAW_THREADS");
    const std::string saved = before != nullptr ? before : "";
    const int machine = static_cast<int>(std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u));
    struct Case {
        const char* value; // null: unset
        int want;
    } cases[] = {
        {nullptr, machine}, {"1", 1}, {"3", 3}, {"64", 64}, {"0", machine},  {"65", machine},
        {"-2", machine},    {"", machine}, {"4x", machine}, {"x4", machine}, {"99999999999999999999", machine},
    };
    for (const Case& c : cases) {
        if (c.value != nullptr)
            setenv("QV_DRAW_THREADS", c.value, 1);
        else
            unsetenv("QV_DRAW_THREADS");
        EXPECT_EQ(Platform::RasterThreadPool::ChooseThreadCount(), c.want) << (c.value != nullptr ? c.value : "unset");
    }
    if (before != nullptr)
        setenv("QV_DRAW_THREADS", saved.c_str(), 1);
    else
        unsetenv("QV_DRAW_THREADS");
}

} // namespace
