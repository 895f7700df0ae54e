#include "data/SaveDataBaseCheck.h"

#include <sqlite3.h>

#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "platform/AtomicFile.h"

namespace IO {
namespace {

using Verdict = SaveDataBaseCheck::Result::Verdict;

SaveDataBaseCheck::Result Failed(int code, std::string reason)
{
    if (reason.empty())
        reason = "unknown error";
    return {SaveDataBaseCheck::IsDamage(code) ? Verdict::Damaged : Verdict::Unchecked, std::move(reason)};
}

} // namespace

SaveDataBaseCheck::SaveDataBaseCheck(std::string path) : m_path(std::move(path))
{
    // The thread writes only m_found and m_result, read after the join.
    m_thread = std::thread([this] {
        m_found = Platform::FileExists(m_path);
        if (!m_found)
            return;
        // A connection that may write, as the game's own does: a journal a
        // crash left behind is rolled back by its first read, and the check
        // then sees the file the game will write. A read-only connection
        // cannot roll it back and would answer only that it could not read.
        SQLite::Connection connection;
        if (!connection.Open(m_path, SQLite::Connection::OpenMode::ReadWrite)) {
            m_result = Failed(connection.GetOpenErrorCode(), connection.GetOpenError());
            return;
        }
        m_result = Run(connection);
    });
}

SaveDataBaseCheck::~SaveDataBaseCheck()
{
    if (m_thread.joinable())
        m_thread.join();
}

const SaveDataBaseCheck::Result& SaveDataBaseCheck::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_result;
}

bool SaveDataBaseCheck::FoundFile()
{
    Wait();
    return m_found;
}

SaveDataBaseCheck::Result SaveDataBaseCheck::Run(const SQLite::Connection& connection, Depth depth)
{
    // The first problem is enough to refuse the file; the whole list of a
    // badly damaged file only costs time.
    auto statement =
        connection.Prepare(depth == Depth::Full ? "PRAGMA integrity_check(1);" : "PRAGMA quick_check(1);");
    if (statement == nullptr)
        return Failed(connection.GetErrorCode(), connection.GetErrorMessage());
    if (statement->Step()) {
        std::string result = statement->GetColumnText(0);
        if (result == "ok")
            return {};
        return {Verdict::Damaged, std::move(result)};
    }
    if (statement->HasFailed())
        return Failed(connection.GetErrorCode(), connection.GetErrorMessage());
    return {Verdict::Unchecked, "no answer to the integrity check"};
}

bool SaveDataBaseCheck::IsDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace IO
