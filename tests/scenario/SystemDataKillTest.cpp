// What the player unlocked and read outlives a game killed with SIGKILL: the
// running game writes it, not only the orderly end. A child forked from this
// (still single-threaded) test plays the demo, unlocks a picture and reads
// pages, and is killed without any chance to store; a second run on the
// same save folder finds everything.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataBaseManager.h"
#include "data/SystemVariableManager.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scene/SceneManager.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/rigs/DemoRun.h"
#include "tests/support/TestSupport.h"

namespace {

using Mode = Testing::DemoRun::Mode;

constexpr const char* kUnlock = "ev01";

struct Page {
    std::string script;
    int line = 0;
};

Page PageOf(const std::string& backlogRecord)
{
    std::istringstream split(backlogRecord);
    std::vector<std::string> fields;
    for (std::string field; std::getline(split, field, '|');)
        fields.push_back(field);
    return fields.size() > 3 ? Page{fields[2], std::stoi(fields[3])} : Page{};
}

long long UnlockOnDisk(const std::filesystem::path& save)
{
    return Testing::QueryFileInt(save, std::string("SELECT value FROM systemvariable WHERE name = '") + kUnlock + "'");
}

void Send(int pipe, const std::string& text)
{
    (void)!write(pipe, text.c_str(), text.size() + 1);
}

// The child: unlocks a picture in the middle of a page, lets a second of
// frames pass, reads three pages, then reports and waits to be killed.
// Its report: the unlock's value on disk after that second alone, the save
// database's path, then "script|line" of each page it left.
[[noreturn]] void PlayThenWait(const std::filesystem::path& home, int out)
{
    Testing::DemoRun run(std::filesystem::path(), home);
    if (!run.Ok() || !run.NewGame()) {
        Send(out, "no game");
        _exit(2);
    }
    const std::filesystem::path save = IO::DataBaseManager::GetInstance()->GetSaveDataBasePath();
    Scenes::EngineServices& services = run.Manager().GetServices();
    // On the first page, as the gallery's command unlocks.
    Variable::SystemVariableManager::GetInstance()->SetValue(kUnlock, 1);
    run.Frame(static_cast<int>(1000 / Testing::ScenarioRig::kFrameMs) + 2);
    services.FlushSystemData();
    std::string report = std::to_string(UnlockOnDisk(save)) + "\n" + save.string() + "\n";

    if (!run.PlayUntil(Mode::Normal, [] { return Testing::BacklogPages().size() == 4; })) {
        Send(out, "no pages");
        _exit(3);
    }
    // The frame after the last page end hands its mark over.
    run.Frame();
    services.FlushSystemData();
    const std::vector<std::string> pages = Testing::BacklogPages();
    // The fourth page is shown but not left: it is not read.
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        report += PageOf(pages[i]).script + "|" + std::to_string(PageOf(pages[i]).line) + "\n";
    Send(out, report);
    for (;;)
        pause();
}

TEST(SystemDataKill, AKilledGameKeepsItsUnlockAndReadMarks)
{
    Testing::TempDir home;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PlayThenWait(home.Path(), fds[1]);
    }
    close(fds[1]);
    std::string report;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\0')
        report += c;
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << report;

    std::istringstream lines(report);
    std::string unlockAfterASecond, savePath;
    std::getline(lines, unlockAfterASecond);
    std::getline(lines, savePath);
    std::vector<Page> read;
    for (std::string line; std::getline(lines, line);)
        read.push_back(PageOf("||" + line));
    ASSERT_EQ(read.size(), 3u) << report;
    // A second was enough for the unlock, without a page end.
    EXPECT_EQ(unlockAfterASecond, "1") << report;

    // The pages were appended one row each; nothing wrote the table whole
    // (which would hold every text line of the script, read or not).
    EXPECT_EQ(Testing::QueryFileInt(savePath, "SELECT count(*) FROM alreadyreaddata"), 3);
    EXPECT_EQ(Testing::DumpFile(savePath, "PRAGMA integrity_check"), "ok|\n");

    Testing::DemoRun second(std::filesystem::path(), home.Path());
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(Variable::SystemVariableManager::GetInstance()->GetValue(kUnlock), 1);
    const Scenario::AlreadyReadTextManager& marks = *Scenario::AlreadyReadTextManager::GetInstance();
    for (const Page& page : read)
        EXPECT_TRUE(marks.IsRead(page.script, page.line)) << page.script << " " << page.line;
}

} // namespace
