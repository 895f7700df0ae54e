#include <gtest/gtest.h>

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

using namespace std::chrono_literals;

// The real program on the demo game folder, headless, with folders of its own.
class Program {
public:
    Program(const Testing::TempDir& home, const std::string& frames)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_", 0) == 0 || entry.rfind("QUORVANE_TEST_FRAMES=", 0) == 0
                || entry.rfind("SDL_VIDEODRIVER=", 0) == 0)
                continue;
            env.push_back(entry);
        }
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("XDG_DATA_HOME=" + home.Str() + "/data");
        env.push_back("XDG_RUNTIME_DIR=" + home.Str());
        if (!frames.empty())
            env.push_back("QUORVANE_TEST_FRAMES=" + frames);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = (Testing::GameDir() / "quorvane").string();
        char* argv[] = {path.data(), nullptr};
        m_ok = posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, envp.data()) == 0;
    }
    ~Program()
    {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_ok; }
    void Signal(int signal) { kill(m_pid, signal); }
    // The exit status, or -1 when the program did not end in time.
    int Wait(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_done = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    bool Running()
    {
        int status = 0;
        return !m_done && waitpid(m_pid, &status, WNOHANG) == 0;
    }

private:
    pid_t m_pid = -1;
    bool m_ok = false;
    bool m_done = false;
};

std::filesystem::path SaveDataBase(const Testing::TempDir& home)
{
    return home.Path() / "data/QuorvaneProject/QuorvaneDemo/1.0/savedata.qved";
}

bool WaitFor(const std::filesystem::path& path, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

} // namespace

TEST(EndToEnd, RunsFramesAndQuitsThroughTheConfirmedQuit)
{
    Testing::TempDir home;
    Program program(home, "30");
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.Wait(60s), 0);
    // Start-up made the player's save database; shutdown closed it cleanly.
    EXPECT_TRUE(std::filesystem::exists(SaveDataBase(home)));
}

TEST(EndToEnd, TerminationSignalEndsTheGameCleanly)
{
    Testing::TempDir home;
    Program program(home, "");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(WaitFor(SaveDataBase(home), 60s));
    std::this_thread::sleep_for(300ms);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(60s), 0);
}

TEST(EndToEnd, ASecondInstanceKnocksAndQuits)
{
    Testing::TempDir home;
    Program first(home, "");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitFor(SaveDataBase(home), 60s));
    {
        Program second(home, "100000");
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.Wait(30s), 0);
    }
    EXPECT_TRUE(first.Running());
    first.Signal(SIGINT);
    EXPECT_EQ(first.Wait(60s), 0);
}
