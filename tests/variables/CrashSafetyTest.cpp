// The save database survives the program being killed at any moment. A child
// process writes the system variables, the preference and a play slot over
// and over, each write a whole generation, and is killed with SIGKILL at a
// random point inside SQLite's work; the file must then pass SQLite's
// integrity check and hold every table wholly at one generation.
//
// The child is forked from this (then single-threaded) test and uses nothing
// but SQLite and the writers, so no lock of another thread can be held in it.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Preference.h"
#include "data/SQLiteTransaction.h"
#include "tests/variables/VariablesFixture.h"

namespace {

constexpr int kSlot = 3;

void SetAll(Variable::VariableCollector<int>& values, int value)
{
    std::vector<std::string> names;
    for (const auto& entry : values.GetAll())
        names.push_back(entry.first);
    for (const std::string& name : names)
        values.Set(name, value);
}

// Called by SQLite every few hundred virtual-machine steps: one byte to the
// parent, which counts them to choose the moment of the kill.
int ReportProgress(void* pipe)
{
    const char tick = 't';
    return write(*static_cast<int*>(pipe), &tick, 1) == 1 ? 0 : 1;
}

// The child: each generation rewrites the three kinds of state, alone or
// together in one transaction as a whole-state save does. Never returns.
[[noreturn]] void WriteForever(const std::string& savePath, const std::string& gamePath, int pipe)
{
    SQLite::Connection save;
    SQLite::Connection game;
    if (!save.Open(savePath) || !game.Open(gamePath, SQLite::Connection::OpenMode::ReadOnly))
        _exit(3);
    // A kill leaves what the process wrote with the system, so syncing to
    // the disk changes nothing here but the time the test takes; the
    // journal is kept as in the game.
    save.Execute("PRAGMA synchronous = OFF;");
    sqlite3_progress_handler(save.GetHandle(), 50, ReportProgress, &pipe);
    Variable::Preference preference;
    Variable::SystemVariableManager system;
    Variable::VariableManager play;
    preference.Deserialize(save);
    preference.DeserializeCharacterVoices(save);
    system.Deserialize(save);
    play.Initialize(game);
    for (int generation = 1;; ++generation) {
        SetAll(play.GetValues(), generation);
        SetAll(system.GetValues(), generation);
        system.SetString(std::to_string(generation), "lastfirstname");
        preference.lastsaveid = generation;
        preference.messagespeed = generation;
        for (auto& voice : preference.GetCharacterVoices())
            voice.play = generation;
        if (generation % 2 == 0) {
            SQLite::Transaction whole(save);
            play.Serialize(save, kSlot);
            system.Serialize(save);
            preference.Serialize(save);
            preference.SerializeCharacterVoices(save);
            whole.Commit();
        } else {
            play.Serialize(save, kSlot);
            system.Serialize(save);
            preference.Serialize(save);
            preference.SerializeCharacterVoices(save);
        }
    }
}

class CrashSafetyTest : public VariablesTest::DataBaseFixture {
protected:
    // The distinct values a query gives on the file; one means one generation.
    std::set<std::string> Distinct(const std::string& sql) const
    {
        std::set<std::string> values;
        std::string rows = Testing::DumpFile(savePath, sql);
        for (size_t start = 0, end; (end = rows.find('\n', start)) != std::string::npos; start = end + 1)
            values.insert(rows.substr(start, end - start));
        return values;
    }
};

TEST_F(CrashSafetyTest, AKilledWriterLeavesEveryTableWhollyOldOrWhollyNew)
{
    // Generation 0 in the file before the first child starts.
    {
        Variable::SystemVariableManager system;
        Variable::VariableManager play;
        system.Initialize(game);
        SetAll(system.GetValues(), 0);
        ASSERT_TRUE(system.Serialize(save));
        play.Initialize(game);
        SetAll(play.GetValues(), 0);
        ASSERT_TRUE(play.Serialize(save, kSlot));
    }
    const long long systemRows = OnDisk("SELECT count(*) FROM systemvariable");
    const long long playRows = OnDisk("SELECT count(*) FROM playvariable WHERE playdata_id = 3");
    const long long voiceRows = OnDisk("SELECT count(*) FROM charactervoicedata");
    save.Close();
    game.Close();

    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> moment(1, 600);
    long long lastGeneration = 0;
    for (int round = 0; round < 12; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteForever(savePath.string(), gamePath.string(), fds[1]);
        }
        close(fds[1]);
        // Let the child run for a random number of SQLite steps, then kill it
        // wherever it stands.
        const int ticks = moment(random);
        char buffer[256];
        int seen = 0;
        while (seen < ticks) {
            const ssize_t n = read(fds[0], buffer, std::min<size_t>(sizeof buffer, static_cast<size_t>(ticks - seen)));
            if (n <= 0)
                break;
            seen += static_cast<int>(n);
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << WEXITSTATUS(status);
        SCOPED_TRACE("kill " + std::to_string(round) + " after " + std::to_string(seen) + " steps");

        {
            // Opened as the next start of the game opens it: for writing, so
            // that SQLite rolls back what the killed writer left in its journal.
            SQLite::Connection next;
            ASSERT_TRUE(next.Open(savePath.string()));
            EXPECT_EQ(Testing::QueryInt(next, "SELECT count(*) FROM systemdata"), 1);
        }
        EXPECT_EQ(Testing::DumpFile(savePath, "PRAGMA integrity_check"), "ok|\n");
        // Every table whole, and at one generation.
        EXPECT_EQ(OnDisk("SELECT count(*) FROM systemvariable"), systemRows);
        EXPECT_EQ(Distinct("SELECT DISTINCT value FROM systemvariable").size(), 1u);
        EXPECT_EQ(OnDisk("SELECT count(*) FROM playvariable WHERE playdata_id = 3"), playRows);
        EXPECT_EQ(Distinct("SELECT DISTINCT value FROM playvariable WHERE playdata_id = 3").size(), 1u);
        EXPECT_EQ(OnDisk("SELECT count(*) FROM charactervoicedata"), voiceRows);
        EXPECT_EQ(Distinct("SELECT DISTINCT play FROM charactervoicedata").size(), 1u);
        EXPECT_EQ(OnDisk("SELECT count(*) FROM systemdata WHERE lastsaveid = messagespeed"), 1);
        const long long generation = OnDisk("SELECT max(value) FROM systemvariable");
        lastGeneration = std::max(lastGeneration, generation);
    }
    // The children did get writes through: the kills did not all land before
    // the first commit.
    EXPECT_GT(lastGeneration, 0);
}

} // namespace
