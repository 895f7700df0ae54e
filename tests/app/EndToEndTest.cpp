#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/QuorvaneApp.h"
#include "data/DataBaseManager.h"
#include "data/SaveDataBaseCheck.h"
#include "platform/MessageBoxView.h"
#include "platform/SingleInstance.h"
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
    // Each of `extra` ("NAME=value") replaces what the test's own
    // environment or the lines above would give.
    Program(const Testing::TempDir& home, const std::string& frames,
            const std::filesystem::path& program = Testing::GameDir() / "quorvane", const std::string& display = "",
            const std::vector<std::string>& extra = {})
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
        for (const std::string& entry : extra) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            env.push_back(entry);
        }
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
        // A process group of its own, so that a test can tell whether
        // anything the program started outlives it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        m_ok = posix_spawn(&m_pid, path.c_str(), &actions, &attributes, argv, envp.data()) == 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // True while any process of the program's group lives; after Wait:
    // whether a process it started outlived it (killed then).
    bool GroupAlive() const { return m_done ? m_outlived : m_pid > 0 && kill(-m_pid, 0) == 0; }
    std::string ErrorOutput() const { return Testing::ReadFile(m_stderr); }
    // Waits until start-up has opened the save database for the game: the
    // file held open twice, by the game's connection and by the system
    // data's writer. (The check before them opens it once and closes it
    // again, for a while that a busy machine makes long.) False when the
    // program ended or the limit passed first.
    bool WaitForTheGamesSaveFile(const std::filesystem::path& file, std::chrono::seconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < end) {
            if (OpenCount(file) >= 2)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    ~Program()
    {
        // The group goes while its leader is not yet reaped: after that the
        // number may name another test's program (the tests start thousands
        // of threads, and a busy run goes round the ids in seconds).
        if (m_pid > 0 && !m_done) {
            kill(-m_pid, SIGKILL);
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
            if (Ended()) {
                // Whatever the program left running is seen and ended
                // before the leader is reaped, while its number is ours.
                m_outlived = OthersInGroup();
                if (m_outlived)
                    kill(-m_pid, SIGKILL);
                int status = 0;
                waitpid(m_pid, &status, 0);
                m_done = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    bool Running() const { return !m_done && !Ended(); }

private:
    // Whether the program ended, without reaping it.
    bool Ended() const
    {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == m_pid;
    }
    int OpenCount(const std::filesystem::path& file) const
    {
        int count = 0;
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", error))
            if (std::filesystem::read_symlink(fd.path(), error) == file)
                ++count;
        return count;
    }
    bool OthersInGroup() const
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit) || name == std::to_string(m_pid))
                continue;
            // The group is the fifth field, the third after the name's ")".
            const std::string stat = Testing::ReadFile(entry.path() / "stat");
            const size_t end = stat.rfind(')');
            int group = 0;
            if (end != std::string::npos && std::sscanf(stat.c_str() + end + 1, " %*c %*d %d", &group) == 1 &&
                group == m_pid)
                return true;
        }
        return false;
    }

    pid_t m_pid = -1;
    std::filesystem::path m_stderr;
    bool m_ok = false;
    bool m_done = false;
    bool m_outlived = false;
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
        ASSERT_TRUE(file.Execute("UPDATE systemdata SET messagespeed = 3, lastquicksaveid = 105;"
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
        ASSERT_TRUE(second.WaitForTheGamesSaveFile(save, 60s))
            << (second.Running() ? "still starting" : "ended") << "\n"
            << second.ErrorOutput();
        second.Signal(SIGTERM);
    }
    ASSERT_EQ(second.Wait(60s), 0) << second.ErrorOutput();

    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT messagespeed FROM systemdata WHERE id = 0"), 3);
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
    ASSERT_TRUE(game.WaitForTheGamesSaveFile(save, 60s)) << game.ErrorOutput();
    EXPECT_GT(server.DestroyShownWindows(), 0);
    ASSERT_EQ(game.Wait(60s), 0) << game.ErrorOutput();
    EXPECT_EQ(game.ErrorOutput().find("X Error of failed request"), std::string::npos) << game.ErrorOutput();
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM playdata WHERE id = 104"), 0);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT lastquicksaveid FROM systemdata WHERE id = 0"), 0);
}

// A game that cannot keep saves says so, naming the folder and the system's
// reason, and ends with a failure status. The settings are not blamed: the
// folder is the problem. (Both conditions hold for root.)
TEST(EndToEnd, NoUsableSaveFolderIsNamedWithItsReasonAndFails)
{
    const struct {
        const char* name;
        const char* dataHome; // null: the test's own
        const char* folder;   // the folder named, below the data home
        const char* reason;
    } cases[] = {
        // A file where the company's folder belongs.
        {"a file in its place", nullptr, "/QuorvaneProject/QuorvaneDemo/1.0/", "not a folder"},
        // A file system that takes no new folder.
        {"unwritable", "/sys", "/QuorvaneProject/QuorvaneDemo/1.0/", "/sys/QuorvaneProject/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TempDir home;
        home.Write("data/QuorvaneProject", "not a folder");
        const std::string dataHome = c.dataHome != nullptr ? c.dataHome : home.Str() + "/data";
        std::vector<std::string> extra;
        if (c.dataHome != nullptr)
            extra.push_back(std::string("XDG_DATA_HOME=") + c.dataHome);
        Program program(home, "100000", Testing::GameDir() / "quorvane", "", extra);
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(program.Wait(60s), 1);
        const std::string told = program.ErrorOutput();
        EXPECT_EQ(told.find("設定ファイルが不正です。"), std::string::npos) << told;
        EXPECT_NE(told.find("セーブフォルダに書き込めません。"), std::string::npos) << told;
        EXPECT_NE(told.find("Save Folder:" + dataHome + c.folder), std::string::npos) << told;
        EXPECT_NE(told.find("Error Message:"), std::string::npos) << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    }
}

// A damaged save database is the player's: the game names it, says why and
// what to do, and ends without writing a byte of it, whether the damage is in
// its header, its length or a page inside. The settings are not blamed.
TEST(EndToEnd, ADamagedSaveDataBaseIsNamedAndKept)
{
    // A real save with enough rows to span many pages, so that a cut or a
    // damaged page loses rows the schema still points at.
    Testing::TempDir scratch;
    const std::filesystem::path big = scratch.Write("big.qved", Testing::ReadFile(Testing::GameDir() / "savedata.qved"));
    {
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(big.string()));
        ASSERT_TRUE(file.Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                 "INSERT INTO alreadyreaddata SELECT printf('script%04d', i / 100), i, 1 FROM n;"));
    }
    const std::string whole = Testing::ReadFile(big);
    ASSERT_GT(whole.size(), 40000u);
    // 3000 bytes overwritten in the middle of the file, the header intact.
    const size_t middle = whole.size() / 2;
    const std::string damagedPage = whole.substr(0, middle) + std::string(3000, '\x5a') + whole.substr(middle + 3000);

    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"bad header", std::string(8192, '\x5a'), "file is not a database"},
        {"truncated", whole.substr(0, whole.size() / 2), "malformed"},
        {"damaged page", damagedPage, "Page "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TempDir home;
        home.Write("data/QuorvaneProject/QuorvaneDemo/1.0/savedata.qved", c.bytes);
        Program program(home, "120");
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(program.Wait(60s), 1);
        const std::string told = program.ErrorOutput();
        EXPECT_NE(told.find("File:" + SaveDataBase(home).string()), std::string::npos) << told;
        EXPECT_NE(told.find("Error Message:"), std::string::npos) << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        EXPECT_NE(told.find("別の場所へ移して"), std::string::npos) << told;
        EXPECT_EQ(told.find("設定ファイルが不正です。"), std::string::npos) << told;
        EXPECT_TRUE(Testing::ReadFile(SaveDataBase(home)) == c.bytes);
    }
}

// A crash in the middle of a save costs the player nothing. A writer of the
// save database is killed twenty times at random moments of its saves,
// often with pages of an unfinished save already in the file; each time the
// game is the next to open the file (every fifth time the real program,
// otherwise its start-up's open). It rolls back what the crash left in the
// journal, opens the file for writing without a box (the program reaching
// its title), and finds the player's slot as it was and the slot being
// saved whole, as its last finished save left it.
TEST(EndToEnd, AWriterKilledInItsSavesCostsNoSave)
{
    namespace fs = std::filesystem;
    Testing::TempDir home;
    Testing::TempDir game;
    const fs::path program = Testing::GameStartingAt(game.Path(), "TitleScene") / "quorvane";
    const fs::path save = SaveDataBase(home);
    const fs::path journal = save.string() + "-journal";
    home.Write(fs::relative(save, home.Path()).string(), Testing::ReadFile(Testing::GameDir() / "savedata.qved"));
    {
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(save.string()));
        ASSERT_TRUE(file.Execute("INSERT INTO playdata (id, scriptfile, scriptline) VALUES (3, 'demo_01', 17);"
                                 "INSERT INTO playvariable VALUES (3, 'a', 1), (3, 'b', 2);"));
    }
    const std::string playerSlot = "SELECT * FROM playdata NATURAL JOIN playvariable WHERE id = 3 AND playdata_id = 3";
    const std::string player = Testing::DumpFile(save, playerSlot);
    ASSERT_EQ(std::count(player.begin(), player.end(), '\n'), 2) << player;
    // Slot 5 saved over and over, each save one more than the last: the
    // slot's row and 3000 variables that all name that save.
    const std::string saveSlot =
        "INSERT OR REPLACE INTO playdata (id, version) SELECT 5, 1 + coalesce((SELECT version FROM playdata WHERE id = 5), 0);"
        "DELETE FROM playvariable WHERE playdata_id = 5;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO playvariable SELECT 5, printf('v%04d', i), (SELECT version FROM playdata WHERE id = 5) FROM n;";

    std::mt19937 random(20261214);
    // A save takes some hundreds of progress reports: kills land inside
    // saves, most after their first pages reached the file, and between them.
    std::uniform_int_distribution<int> moment(1, 1500);
    long long saved = 0;
    int hot = 0;
    for (int round = 0; round < 20; ++round) {
        const int step = moment(random);
        SCOPED_TRACE("kill " + std::to_string(round) + " at step " + std::to_string(step));
        ASSERT_TRUE(Testing::KillWriterAt(save, saveSlot, step));
        std::error_code error;
        hot += fs::file_size(journal, error) > 0 && !error;

        if (round % 5 == 4) {
            Program next(home, "3", program);
            ASSERT_TRUE(next.Started());
            ASSERT_EQ(next.Wait(120s), 0) << next.ErrorOutput();
            const std::string told = next.ErrorOutput();
            EXPECT_EQ(told.find("セーブデータ"), std::string::npos) << told;
            EXPECT_EQ(told.find("create start scene failed"), std::string::npos) << told;
        } else {
            // A start costs seconds under the sanitizers: the other rounds
            // open the file as the game's start-up does, with its check ahead.
            IO::DataBaseManager::Config config{Testing::GameDir().string(), save.parent_path().string()};
            IO::SaveDataBaseCheck check(IO::DataBaseManager::SaveDataBasePath(config));
            check.Wait();
            IO::DataBaseManager databases(config);
            databases.SetAheadCheck(&check);
            databases.OpenSaveDataBase();
            EXPECT_TRUE(databases.IsSaveWritable());
            EXPECT_EQ(databases.GetSaveOpenErrorMessage(), "");
        }
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(Testing::DumpFile(save, "PRAGMA integrity_check"), "ok|\n");
        EXPECT_EQ(Testing::DumpFile(save, playerSlot), player);
        // The slot holds one whole save, never an earlier one than the
        // last start found.
        const long long version = Testing::QueryFileInt(save, "SELECT coalesce(max(version), 0) FROM playdata WHERE id = 5");
        EXPECT_GE(version, saved);
        saved = version;
        EXPECT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM playvariable WHERE playdata_id = 5 AND value = " +
                                                  std::to_string(version)),
                  version > 0 ? 3000 : 0);
        EXPECT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM playvariable WHERE playdata_id = 5"),
                  version > 0 ? 3000 : 0);
    }
    // The kills did reach saves in the middle, and saves did finish.
    EXPECT_GE(hot, 5);
    EXPECT_GT(saved, 0);
}

// Settings the game cannot run on, at start: a size outside what a window can
// be is logged by name and value and replaced by the default, an unknown
// start scene is named and the start-up chain runs instead, and a file that
// cannot be read is named with what is wrong and where. Never a crash, and
// never a black window that answers nothing.
TEST(EndToEnd, BadSettingsAreNamedAndNeverCrashTheGame)
{
    // The demo's own settings (code page 932; what is edited is ASCII).
    const std::string demo = Testing::ReadFile(Testing::GameDir() / "Preference.xml");
    const auto edited = [&demo](const std::string& from, const std::string& to) {
        std::string text = demo;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    const std::string size = "<Width>1024</Width>\n\t\t\t<Height>576</Height>";
    std::string longNames = demo;
    for (const char* name : {"CompanyName", "ProductName", "DiskName"}) {
        const std::string open = std::string("<") + name + ">";
        const size_t from = longNames.find(open) + open.size();
        longNames.replace(from, longNames.find('<', from) - from, std::string(255, *name));
    }
    const struct {
        const char* name;
        std::string text;
        int status;
        std::vector<std::string> told; // each must be on standard error
    } cases[] = {
        {"size 0", edited(size, "<Width>0</Width><Height>0</Height>"), 0,
         {"System/Window/Size/Width 0 is out of range", "System/Window/Size/Height 0 is out of range",
          "using 1024 x 576"}},
        {"negative size", edited(size, "<Width>-1024</Width><Height>576</Height>"), 0,
         {"System/Window/Size/Width -1024 is out of range"}},
        {"size 99999", edited(size, "<Width>99999</Width><Height>99999</Height>"), 0,
         {"System/Window/Size/Width 99999 is out of range", "System/Window/Size/Height 99999 is out of range"}},
        {"unknown start scene", edited("<StartSceneName>LogoScene<", "<StartSceneName>NoSuchScene<"), 0,
         {"System/StartSceneName \"NoSuchScene\" names no scene; starting LogoScene"}},
        {"truncated file", demo.substr(0, demo.size() / 2), 1,
         {"設定ファイルが不正です。", "ends before the settings do, at line ", "File:"}},
        {"empty file", "", 1, {"設定ファイルが不正です。", "the file is empty", "File:"}},
        {"plain text", "Window 1024 x 576\nTitle: a game\n", 1, {"the file is not XML (it begins \"Window 1024 x 576…\")"}},
        // Refused by name at once, before a folder is made, a log line
        // written or a box drawn with it.
        {"10 MB disk name", edited("<DiskName></DiskName>", "<DiskName>" + std::string(10 << 20, 'd') + "</DiskName>"), 1,
         {"Error Message:System/DiskName is 10485760 bytes long (at most 255) (near line "}},
        // Names that each pass, together too long for a path to the save
        // database: refused by the three settings before a folder is made.
        {"an 800-byte save folder", longNames, 1,
         {"設定ファイルが不正です。", "Error Message:System/CompanyName, System/ProductName, the version level "
          "(System/Version) and System/DiskName make a save folder path of "}},
        // A name that would lead out of the save folder: the setting and why.
        {"a disk name that climbs", edited("<DiskName></DiskName>", "<DiskName>../../../escape</DiskName>"), 1,
         {"設定ファイルが不正です。",
          "Error Message:System/DiskName \"../../../escape\" is no folder name: it holds \"/\"\nSave Folder:"}},
        {"a width of letters", edited("<Width>1024<", "<Width>abc<"), 1,
         {"Error Message:System/Window/Size/Width \"abc\" is not a number (-2147483648..2147483647) (near line 7, ",
          "\nError Code:8\nFile:"}},
        {"an empty width", edited("<Width>1024<", "<Width><"), 1,
         {"Error Message:System/Window/Size/Width \"\" is not a number (-2147483648..2147483647) (near line 7, ",
          "\nError Code:8\nFile:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(!c.text.empty() || c.status == 1);
        Testing::TempDir home;
        Testing::TempDir game;
        const std::filesystem::path folder = Testing::GameStartingAt(game.Path(), "LogoScene");
        game.Write("game/Preference.xml", c.text);
        Program program(home, "30", folder / "quorvane", "", {"QUORVANE_LOG=1"});
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(program.Wait(60s), c.status);
        const std::string told = program.ErrorOutput();
        for (const std::string& line : c.told)
            EXPECT_NE(told.find(line), std::string::npos) << line << "\n" << told.substr(0, 4000);
        // Bad values are quoted, not copied: the log stays the size of a run's.
        EXPECT_LT(told.size(), 1u << 20);
        if (c.status == 1) {
            // The settings file, or the save folder its names make, which
            // is then not made.
            EXPECT_TRUE(told.find((folder / "Preference.xml").string()) != std::string::npos ||
                        told.find("Save Folder:" + home.Str() + "/data/") != std::string::npos)
                << told;
            EXPECT_FALSE(std::filesystem::exists(home.Path() / "data" / std::string(255, 'C')));
        } else {
            // The game ran its frames from a scene of its start-up chain.
            EXPECT_EQ(told.find("create start scene failed"), std::string::npos) << told;
        }
    }
}

// A start-up error box reads on any desktop, and goes with the game. It
// shows the picture the engine's box view draws of the text the program
// told (the engine's own letters, checked against the glyph rasterizer in
// the platform's tests), not a box drawn with the X server's fonts; ended
// while the box is open, the program leaves no process behind, and the next
// start can take the single-instance lock.
TEST(EndToEnd, TheStartUpErrorBoxIsReadableAndGoesWithTheGame)
{
    Testing::XServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb or no Xlib on this machine";
    Testing::TempDir home;
    Testing::TempDir game;
    const std::filesystem::path folder = Testing::GameStartingAt(game.Path(), "LogoScene");
    game.Write("game/Preference.xml", "This is not a settings file.\n");
    Program program(home, "", folder / "quorvane", server.Display());
    ASSERT_TRUE(program.Started());

    const std::string told = "Quorvane: 設定ファイルが不正です。";
    std::optional<Platform::MessageBoxView> expected;
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    bool same = false;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!same && program.Running() && std::chrono::steady_clock::now() < end) {
        if (!expected) {
            // The text runs from the caption to the end of the line naming the file.
            const std::string output = program.ErrorOutput();
            const size_t at = output.find(told);
            const size_t file = output.find("\nFile:", at);
            const size_t lineEnd = output.find('\n', file + 1);
            if (at != std::string::npos && file != std::string::npos && lineEnd != std::string::npos) {
                const size_t from = at + told.size() - std::string("設定ファイルが不正です。").size();
                expected.emplace(output.substr(from, lineEnd - from), Platform::MessageBoxIcon::Error);
            }
        }
        if (expected && server.CaptureShownWindow(shown, width, height) && width == expected->Width()
            && height == expected->Height()) {
            same = std::equal(shown.begin(), shown.end(), expected->Pixels().begin(),
                              [](uint32_t a, uint32_t b) { return a == (b & 0xFFFFFFu); });
        }
        if (!same)
            std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(expected.has_value()) << program.ErrorOutput();
    EXPECT_TRUE(same) << "shown " << width << " x " << height << ", drawn " << expected->Width() << " x "
                      << expected->Height();
    EXPECT_NE(expected->Lines().at(1).text.find(U"the file is not XML"), std::u32string::npos);

    // The game is ended from outside while the box is open.
    ASSERT_TRUE(program.Running());
    program.Signal(SIGTERM);
    EXPECT_NE(program.Wait(60s), -1);
    EXPECT_FALSE(program.GroupAlive());
    setenv("XDG_RUNTIME_DIR", home.Str().c_str(), 1);
    Platform::SingleInstance next(std::string(CQuorvaneApp::MutexName) + CQuorvaneApp::ApplicationTitle);
    EXPECT_TRUE(next.Acquire());
    next.Release();
    unsetenv("XDG_RUNTIME_DIR");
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
