#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct GameRun {
    int status = -1;
    std::string log;
};

// Runs the real program of a game folder headless for a number of frames,
// with its log echoed to a file, and returns its exit status and log.
GameRun RunGame(const fs::path& game, const Testing::TempDir& home)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_", 0) != 0 && entry.rfind("QUORVANE_", 0) != 0 && entry.rfind("SDL_", 0) != 0)
            env.push_back(entry);
    }
    for (const char* e : {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "QUORVANE_TEST_FRAMES=60",
                                 "QUORVANE_LOG=1"})
        env.push_back(e);
    env.push_back("XDG_DATA_HOME=" + home.Str() + "/data");
    env.push_back("XDG_RUNTIME_DIR=" + home.Str());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string logPath = home.Str() + "/log.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = (game / "quorvane").string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    GameRun run;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return run;
    const auto end = std::chrono::steady_clock::now() + 60s;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    if (run.status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    run.log = Testing::ReadFile(logPath);
    return run;
}

// The packed copy of the demo holds no loose resources but its movies (the
// player streams those from their files), plays as the loose game does,
// logging nothing more (no resource it could not find), and publishes its
// save database.
TEST(PackedGameRunTest, PackedDemoPlaysLikeTheLooseOne)
{
    const fs::path packed = Testing::GameDir().parent_path() / "game-packed";
    for (const auto& entry : fs::directory_iterator(packed / "Resource")) {
        if (entry.path().filename() == "Movie")
            EXPECT_TRUE(fs::exists(entry.path() / "logo.dat"));
        else
            EXPECT_EQ(entry.path().extension(), ".rpd") << entry.path();
    }

    Testing::TempDir looseHome, packedHome;
    const GameRun loose = RunGame(Testing::GameDir(), looseHome);
    const GameRun fromArchives = RunGame(packed, packedHome);
    ASSERT_EQ(loose.status, 0) << loose.log;
    ASSERT_EQ(fromArchives.status, 0) << fromArchives.log;
    EXPECT_EQ(fromArchives.log, loose.log);

    bool saved = false;
    for (const auto& entry : fs::recursive_directory_iterator(packedHome.Path() / "data"))
        saved |= entry.path().filename() == "savedata.qved";
    EXPECT_TRUE(saved);
}

} // namespace
