#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

TEST(SingleInstance, SecondInstanceKnocksOnTheFirst)
{
    Testing::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Str().c_str(), 1);
    // A title with a slash still names one file inside the runtime folder.
    const std::string name = "{8DD3E74B-18D3-485C-B11B-C04A7AF87D6D}A/B";

    Platform::SingleInstance first(name);
    ASSERT_TRUE(first.Acquire());
    EXPECT_EQ(std::filesystem::path(first.LockPath()).parent_path(), runtime.Path());
    EXPECT_FALSE(first.TakeKnock());
    {
        Platform::SingleInstance second(name);
        EXPECT_FALSE(second.Acquire());
    }
    EXPECT_TRUE(first.TakeKnock());
    EXPECT_FALSE(first.TakeKnock()); // one knock is reported once

    // Once the first has gone, the next start runs.
    first.Release();
    Platform::SingleInstance third(name);
    EXPECT_TRUE(third.Acquire());
    unsetenv("XDG_RUNTIME_DIR");
}
