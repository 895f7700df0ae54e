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

#include "tests/app/XServer.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The real program on the demo game folder, headless, with folders of its own.
class Program {
public:
    // With a `display`, the program draws on that X server instead.
    Program(const Testing::TempDir& home, const std::string& frames,
            const std::filesystem::path& program = Testing::GameDir() / "quorvane", const std::string& display = "")
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_", 0) == 0 || entry.rfind("QUORVANE_TEST_FRAMES=", 0) == 0
                || entry.rfind("SDL_VIDEODRIVER=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0)
                continue;
            env.push_back(entry);
        }
        env.push_back(display.empty() ? "SDL_VIDEODRIVER=dummy" : "SDL_VIDEODRIVER=x11");
        if (!display.empty())
            env.push_back("DISPLAY=" + display);
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("XDG_DATA_HOME=" + home.Str() + "/data");
        env.push_back("XDG_RUNTIME_DIR=" + home.Str());
        if (!frames.empty())
            env.push_back("QUORVANE_TEST_FRAMES=" + frames);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};
        // What the program tells on standard error (the message boxes of a
        // headless run) is kept for the test to read.
        m_stderr = home.Path() / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, m_stderr.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        m_ok = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    std::string ErrorOutput() const { return Testing::ReadFile(m_stderr); }
    // True once the program holds the file open (start-up has reached it).
    bool HasOpen(const std::filesystem::path& file) const
    {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", error))
            if (std::filesystem::read_symlink(fd.path(), error) == file)
                return true;
        return false;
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
    std::filesystem::path m_stderr;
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

// What the player changed is in the file after the program ended, whichever
// way it was ended: the confirmed quit or a termination signal.
class EndToEndQuit : public ::testing::TestWithParam<bool> {};

TEST_P(EndToEndQuit, StoresThePlayersStateAndDropsTheQuickSaves)
{
    const bool bySignal = GetParam();
    Testing::TempDir home;
    // The demo's showcase starts with its music, which the runs must hear.
    Testing::TempDir game;
    const std::filesystem::path program = Testing::GameStartingAt(game.Path(), "DemoScene") / "quorvane";
    {
        Program first(home, "5", program);
        ASSERT_TRUE(first.Started());
        ASSERT_EQ(first.Wait(60s), 0) << first.ErrorOutput();
    }
    const std::filesystem::path save = SaveDataBase(home);
    {
        // Between the runs: a changed preference and voice switch, a read
        // mark, quick saves with the ring's id, a player slot, and the start
        // scene's music not yet heard.
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(save.string()));
        ASSERT_TRUE(file.Execute("UPDATE systemdata SET messagespeed = 5, lastquicksaveid = 105;"
                                 "UPDATE charactervoicedata SET play = 0 WHERE name = '澪';"
                                 "DELETE FROM alreadyreaddata WHERE scriptfile = 'demo_01' AND scriptline = 17;"
                                 "INSERT INTO alreadyreaddata VALUES ('demo_01', 17, 1);"
                                 "INSERT INTO playdata (id) VALUES (3), (100), (104);"
                                 "INSERT INTO playvariable VALUES (3, 'a', 1), (104, 'a', 1);"
                                 "UPDATE systemvariable SET value = 0 WHERE name = 'BGM_DAILY';"));
        ASSERT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM alreadyreaddata WHERE value = 1"), 1);
    }
    Program second(home, bySignal ? "" : "30", program);
    ASSERT_TRUE(second.Started());
    if (bySignal) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!second.HasOpen(save) && second.Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(second.HasOpen(save));
        second.Signal(SIGTERM);
    }
    ASSERT_EQ(second.Wait(60s), 0) << second.ErrorOutput();

    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT messagespeed FROM systemdata WHERE id = 0"), 5);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT lastquicksaveid FROM systemdata WHERE id = 0"), 0);
    EXPECT_EQ(Testing::DumpFile(save, "SELECT id FROM playdata ORDER BY id"), "3|\n");
    EXPECT_EQ(Testing::DumpFile(save, "SELECT playdata_id FROM playvariable ORDER BY 1"), "3|\n");
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT value FROM systemvariable WHERE name = 'BGM_DAILY'"), 1);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT play FROM charactervoicedata WHERE name = '澪'"), 0);
    EXPECT_EQ(Testing::DumpFile(save, "SELECT scriptfile, scriptline FROM alreadyreaddata WHERE value = 1"),
              "demo_01|17|\n");
    EXPECT_EQ(Testing::DumpFile(save, "PRAGMA integrity_check"), "ok|\n");
    // In the sanitizer build the run ends under LeakSanitizer: a service or
    // scene left undeleted would be reported here (and fail the status).
    EXPECT_EQ(second.ErrorOutput().find("LeakSanitizer"), std::string::npos) << second.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(Ways, EndToEndQuit, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TerminationSignal" : "ConfirmedQuit"; });

// A window destroyed from outside on a real X server: the game leaves
// through its shutdown (the quick saves dropped, the ring's id reset) and
// ends with status 0, not inside Xlib.
TEST(EndToEnd, AWindowDestroyedFromOutsideEndsThroughTheShutdown)
{
    Testing::XServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb or no Xlib on this machine";
    Testing::TempDir home;
    // The player's file as an earlier run left it: a quick save and the
    // ring's id, which only the shutdown clears.
    const std::filesystem::path save = SaveDataBase(home);
    home.Write(std::filesystem::relative(save, home.Path()).string(),
               Testing::ReadFile(Testing::GameDir() / "savedata.qved"));
    {
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(save.string()));
        ASSERT_TRUE(file.Execute("INSERT INTO playdata (id) VALUES (104); UPDATE systemdata SET lastquicksaveid = 105;"));
    }
    Program game(home, "", Testing::GameDir() / "quorvane", server.Display());
    ASSERT_TRUE(game.Started());
    // The window is there before the save database is opened.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!game.HasOpen(save) && game.Running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(game.HasOpen(save)) << game.ErrorOutput();
    EXPECT_GT(server.DestroyShownWindows(), 0);
    ASSERT_EQ(game.Wait(60s), 0) << game.ErrorOutput();
    EXPECT_EQ(game.ErrorOutput().find("X Error of failed request"), std::string::npos) << game.ErrorOutput();
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM playdata WHERE id = 104"), 0);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT lastquicksaveid FROM systemdata WHERE id = 0"), 0);
}

// A game that cannot keep saves says so and ends with a failure status.
TEST(EndToEnd, NoUsableSaveFolderShowsTheSettingsErrorAndFails)
{
    Testing::TempDir home;
    // A file where the company's folder belongs: the condition holds for root.
    home.Write("data/QuorvaneProject", "not a folder");
    Program program(home, "100000");
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.Wait(60s), 1);
    const std::string told = program.ErrorOutput();
    EXPECT_NE(told.find("設定ファイルが不正です。"), std::string::npos) << told;
    EXPECT_NE(told.find("Save Folder:" + home.Str() + "/data/QuorvaneProject/QuorvaneDemo/1.0/"), std::string::npos)
        << told;
}

// A damaged save database is the player's: the game names it, says why and
// what to do, and ends without writing a byte of it. The settings are not
// blamed.
TEST(EndToEnd, ADamagedSaveDataBaseIsNamedAndKept)
{
    Testing::TempDir home;
    const std::string garbage(8192, '\x5a');
    home.Write("data/QuorvaneProject/QuorvaneDemo/1.0/savedata.qved", garbage);
    Program program(home, "100000");
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.Wait(60s), 1);
    const std::string told = program.ErrorOutput();
    EXPECT_NE(told.find("File:" + SaveDataBase(home).string()), std::string::npos) << told;
    EXPECT_NE(told.find("file is not a database"), std::string::npos) << told;
    EXPECT_NE(told.find("別の場所へ移して"), std::string::npos) << told;
    EXPECT_EQ(told.find("設定ファイルが不正です。"), std::string::npos) << told;
    EXPECT_TRUE(Testing::ReadFile(SaveDataBase(home)) == garbage);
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
        // A start that shows nothing still says why, and where the lock is.
        const std::string told = second.ErrorOutput();
        EXPECT_NE(told.find("The game is already running (lock: " + home.Str() + "/"), std::string::npos) << told;
    }
    EXPECT_TRUE(first.Running());
    first.Signal(SIGINT);
    EXPECT_EQ(first.Wait(60s), 0);
}

// Settings that cannot be read end the program with the settings error box and
// a failure status. The game folder is the program's own folder, so the
// program is placed beside a broken settings file.
TEST(EndToEnd, UnreadableSettingsShowTheBoxAndFail)
{
    Testing::TempDir home;
    const std::filesystem::path program = home.Path() / "game/quorvane";
    home.Write("game/Preference.xml", "<?xml version=\"1.0\"?><not_the_settings/>");
    std::error_code error;
    std::filesystem::create_hard_link(Testing::GameDir() / "quorvane", program, error);
    if (error)
        std::filesystem::copy_file(Testing::GameDir() / "quorvane", program);
    Program run(home, "100000", program);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(60s), 1);
    EXPECT_NE(run.ErrorOutput().find("設定ファイルが不正です。"), std::string::npos) << run.ErrorOutput();
}
