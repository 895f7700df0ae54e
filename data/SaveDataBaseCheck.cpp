#include "data/SaveDataBaseCheck.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"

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
    // The thread writes only m_findings, read after the join.
    m_thread = std::thread([this] { m_findings = Inspect(m_path); });
}

SaveDataBaseCheck::~SaveDataBaseCheck()
{
    if (m_thread.joinable())
        m_thread.join();
}

const SaveDataBaseCheck::Findings& SaveDataBaseCheck::GetFindings()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_findings;
}

SaveDataBaseCheck::Findings SaveDataBaseCheck::Inspect(const std::string& path)
{
    Findings findings;
    if (path.empty())
        return findings;
    // SQLite writes its journal beside the file, and a first read rolls back
    // the one a crash left there: both the folder and the file must take
    // writes before anything opens the file for writing. A place the start
    // will refuse is left exactly as it is.
    const std::filesystem::path file(path);
    const std::filesystem::path parent = file.parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    struct stat status {};
    findings.found = stat(path.c_str(), &status) == 0;
    findings.empty = findings.found && status.st_size == 0;
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        findings.unwritable = Unwritable::Folder;
        findings.writeError = std::generic_category().message(errno);
        return findings;
    }
    if (!findings.found)
        return findings;
    if (access(path.c_str(), R_OK | W_OK) != 0) {
        findings.unwritable = Unwritable::File;
        findings.writeError = std::generic_category().message(errno);
        return findings;
    }
    // An empty file holds no save to check: it is replaced whole.
    if (findings.empty)
        return findings;
    SQLite::Connection connection;
    if (!connection.Open(path, SQLite::Connection::OpenMode::ReadWrite)) {
        findings.result = Failed(connection.GetOpenErrorCode(), connection.GetOpenError());
        return findings;
    }
    findings.result = Run(connection);
    return findings;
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
