#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/MessageBox.h"

namespace {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A box nobody can see or close must never block a headless run.
TEST(MessageBox, NoDisplayWithoutOneOrWithSdlsDummyDrivers)
{
    {
        ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
        EXPECT_FALSE(Platform::HasDisplay());
    }
    for (const char* headless : {"dummy", "offscreen"}) {
        ScopedEnv display("DISPLAY", ":0"), driver("SDL_VIDEODRIVER", headless);
        EXPECT_FALSE(Platform::HasDisplay()) << headless;
    }
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", "wayland-0"), driver("SDL_VIDEODRIVER", nullptr);
    EXPECT_TRUE(Platform::HasDisplay());
}

TEST(MessageBox, WithoutDisplayTheTextGoesToStandardError)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    ::testing::internal::CaptureStderr();
    Platform::ShowMessageBox("Quorvane", "設定ファイルが不正です。\nError Code:8");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Quorvane: 設定ファイルが不正です。\nError Code:8\n");
}

} // namespace
