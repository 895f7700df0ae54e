#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "data/SQLiteConnection.h"
#include "tests/support/TestSupport.h"

namespace Testing {

// Makes a real database file from SQL text, the way a shipped file is made:
// outside the engine, which never creates databases itself.
inline std::filesystem::path MakeDataBaseFile(const std::filesystem::path& path, const std::string& sql)
{
    std::filesystem::remove(path);
    SQLite::Connection maker;
    if (!maker.Open(":memory:") || !maker.Execute(sql) ||
        !maker.Execute("VACUUM INTO '" + path.string() + "';"))
        return {};
    return path;
}

// One integer answer of a query on a database, -1 when it cannot be read.
inline long long QueryInt(const SQLite::Connection& connection, const std::string& sql)
{
    auto statement = connection.Prepare(sql);
    if (statement == nullptr || !statement->Step())
        return -1;
    return statement->GetColumnInt64(0);
}

// Opens a file on its own connection and asks one integer of it: what is
// really on disk, independent of the connection under test.
inline long long QueryFileInt(const std::filesystem::path& path, const std::string& sql)
{
    SQLite::Connection check;
    if (!check.Open(path.string(), SQLite::Connection::OpenMode::ReadOnly))
        return -1;
    return QueryInt(check, sql);
}

// Every row a query gives on a file, on its own connection, as text (columns
// separated by "|", rows by newlines): what is really on disk, to compare
// before and after an operation. "<error>" when the query cannot run.
inline std::string DumpFile(const std::filesystem::path& path, const std::string& sql)
{
    SQLite::Connection check;
    if (!check.Open(path.string(), SQLite::Connection::OpenMode::ReadOnly))
        return "<error>";
    auto statement = check.Prepare(sql);
    if (statement == nullptr)
        return "<error>";
    std::string text;
    while (statement->Step()) {
        for (int column = 0; column < statement->GetColumnCount(); ++column)
            text += statement->GetColumnText(column) + "|";
        text += "\n";
    }
    return statement->HasFailed() ? "<error>" : text;
}

// A writer of the file killed with SIGKILL where a crash would stop it. A
// child process opens the file for writing with a cache of two pages, so
// that SQLite writes a transaction's pages to the file before its commit,
// and runs `save` (statements) in a transaction of its own, again and
// again. It stops where it stands at its `step`th progress report (one
// every hundred steps of SQLite's machine), or with step 0 once the first
// `save` has run and before it commits, and the parent kills it there: the
// same file, byte for byte, as a crash at that instant leaves. The child is
// forked from the test, so the test must run no other thread that could
// hold a lock of SQLite's. True when the child was killed where it stood.
inline bool KillWriterAt(const std::filesystem::path& path, const std::string& save, int step)
{
    int stopped[2];
    if (pipe(stopped) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(stopped[0]);
        struct Stop {
            int pipe;
            int left;
            static int Report(void* self)
            {
                auto* stop = static_cast<Stop*>(self);
                if (--stop->left == 0)
                    stop->Now();
                return 0;
            }
            [[noreturn]] void Now() const
            {
                (void)!write(pipe, "k", 1);
                for (;;)
                    pause();
            }
        } stop{stopped[1], step};
        SQLite::Connection writer;
        if (!writer.Open(path.string()) || !writer.Execute("PRAGMA cache_size = 2;"))
            _exit(2);
        if (step > 0)
            sqlite3_progress_handler(writer.GetHandle(), 100, &Stop::Report, &stop);
        for (;;) {
            if (!writer.Execute("BEGIN;") || !writer.Execute(save))
                _exit(3);
            if (step == 0)
                stop.Now();
            if (!writer.Execute("COMMIT;"))
                _exit(4);
        }
    }
    close(stopped[1]);
    char byte = 0;
    const bool reached = read(stopped[0], &byte, 1) == 1;
    close(stopped[0]);
    kill(child, SIGKILL);
    int status = 0;
    return waitpid(child, &status, 0) == child && reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs `start` as a user for whom file permissions hold, and answers what
// it returned. As any user but root that is the test's own process. Root
// writes any file whatever its permissions, so there the tree below `tree`
// is given to the user "nobody" (65534) and `start` runs in a child forked
// as that user; the tree is given back afterwards. "<child failed>" when the
// child could not become that user or did not finish.
template <class Start>
std::string AsAnotherUser(const std::filesystem::path& tree, Start start)
{
    if (geteuid() != 0)
        return start();
    constexpr uid_t kNobody = 65534;
    const auto own = [&tree](uid_t user) {
        bool ok = lchown(tree.c_str(), user, user) == 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
            ok = lchown(entry.path().c_str(), user, user) == 0 && ok;
        return ok;
    };
    std::string answer = "<child failed>";
    int channel[2];
    if (!own(kNobody) || pipe(channel) != 0) {
        own(0);
        return answer;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(2);
        const std::string said = start();
        const bool written = write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        _exit(written ? 0 : 3);
    }
    close(channel[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; child > 0 && (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        answer = said;
    own(0);
    return answer;
}

} // namespace Testing
