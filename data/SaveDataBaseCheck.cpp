#include "data/SaveDataBaseCheck.h"

#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "platform/AtomicFile.h"

namespace IO {

SaveDataBaseCheck::SaveDataBaseCheck(std::string path) : m_path(std::move(path))
{
    // The thread writes only m_found and m_problem, read after the join.
    m_thread = std::thread([this] {
        m_found = Platform::FileExists(m_path);
        if (!m_found)
            return;
        SQLite::Connection connection;
        if (!connection.Open(m_path, SQLite::Connection::OpenMode::ReadOnly)) {
            m_problem = connection.GetOpenError().empty() ? std::string("unknown error") : connection.GetOpenError();
            return;
        }
        m_problem = Run(connection);
    });
}

SaveDataBaseCheck::~SaveDataBaseCheck()
{
    if (m_thread.joinable())
        m_thread.join();
}

const std::string& SaveDataBaseCheck::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_problem;
}

bool SaveDataBaseCheck::FoundFile()
{
    Wait();
    return m_found;
}

std::string SaveDataBaseCheck::Run(const SQLite::Connection& connection, Depth depth)
{
    // The first problem is enough to refuse the file; the whole list of a
    // badly damaged file only costs time.
    auto statement =
        connection.Prepare(depth == Depth::Full ? "PRAGMA integrity_check(1);" : "PRAGMA quick_check(1);");
    if (statement == nullptr)
        return connection.GetErrorMessage();
    if (statement->Step()) {
        std::string result = statement->GetColumnText(0);
        return result == "ok" ? std::string() : result;
    }
    if (statement->HasFailed())
        return connection.GetErrorMessage();
    return "no answer to the integrity check";
}

} // namespace IO
