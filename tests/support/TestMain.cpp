#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/TestSupport.h"

// Every test program runs headless and with a save folder of its own, below
// the build tree: tests run in parallel, one process each, and a preference
// one of them stores (a screen fade turned off, a designed cursor turned on)
// must not change what another sees, nor reach the player's real saves.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::error_code error;
    const std::filesystem::path base = Testing::BinaryDir() / "test-home";
    std::filesystem::create_directories(base, error);
    std::string home = (base / "run-XXXXXX").string();
    const bool made = mkdtemp(home.data()) != nullptr;
    if (made)
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    else
        setenv("XDG_DATA_HOME", base.c_str(), 1);

    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (made)
        std::filesystem::remove_all(home, error);
    return result;
}
