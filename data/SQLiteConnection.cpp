#include "data/SQLiteConnection.h"

#include <cstring>

#include <sqlite3.h>

#include "data/SQLitePreparedStatement.h"
#include "debug/DebugManager.h"

namespace SQLite {
namespace {

constexpr size_t kHeaderSize = 100;
constexpr char kHeaderMagic[] = "SQLite format 3";  // 16 bytes with its terminator
// How long a file connection waits for another connection's lock.
constexpr int kBusyTimeoutMs = 2000;

// Logs a failed open and answers SQLite's reason.
std::string LogOpenError(sqlite3* db, int result)
{
    std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    Debug::DebugManager::LogF("sqlite3 open error(%d): %s", result, reason.c_str());
    return reason;
}

// SQLite's memory count takes one lock for the whole process around every
// allocation and free: the main thread's statements then wait for the
// system data writer's, and for as long as a busy machine keeps that thread
// from its core. Nothing here reads the count; it is turned off before the
// library starts (the first open starts it).
void TurnOffMemoryCount()
{
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
}

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    Close();
    // Statements that outlive their connection must not reach back into it.
    for (PreparedStatement* statement : std::vector<PreparedStatement*>(m_statements))
        statement->Detach();
}

void Connection::Register(PreparedStatement* statement) const { m_statements.push_back(statement); }

void Connection::Unregister(PreparedStatement* statement) const
{
    std::erase(m_statements, statement);
}

bool Connection::Open(const char* path, OpenMode mode)
{
    if (path == nullptr)
        return false;
    if (m_handle != nullptr) {
        Debug::DebugManager::LogF("sqlite3 open error: connection already open(%s)", path);
        return false;
    }
    // No SQLITE_OPEN_CREATE for files: a missing database is an error, never
    // an empty file that the next start would take for the real one.
    int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (std::strcmp(path, ":memory:") == 0)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    m_openError.clear();
    m_openErrorCode = SQLITE_OK;
    TurnOffMemoryCount();
    const int result = sqlite3_open_v2(path, &db, flags, nullptr);
    if (result != SQLITE_OK) {
        m_openErrorCode = db != nullptr ? sqlite3_extended_errcode(db) : result;
        m_openError = LogOpenError(db, result);
        sqlite3_close(db);
        return false;
    }
    m_handle = db;
    // The save database is written from two connections, each used by one
    // thread (the main thread's, and the system data writer's): one waits
    // out the other's short transaction rather than fail as busy.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!CheckReadable()) {
        Close();
        return false;
    }
    return true;
}

bool Connection::OpenImage(const std::string& image, OpenMode mode)
{
    if (m_handle != nullptr) {
        Debug::DebugManager::Log("sqlite3 open error: connection already open(image)");
        return false;
    }
    if (image.size() < kHeaderSize || std::memcmp(image.data(), kHeaderMagic, sizeof kHeaderMagic) != 0) {
        Debug::DebugManager::LogF("sqlite3 open error(%d): %s", SQLITE_NOTADB, sqlite3_errstr(SQLITE_NOTADB));
        return false;
    }
    sqlite3* db = nullptr;
    TurnOffMemoryCount();
    const int result = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        LogOpenError(db, result);
        sqlite3_close(db);
        return false;
    }
    // SQLite frees a FREEONCLOSE image with sqlite3_free, so it must come
    // from sqlite3_malloc64.
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (buffer == nullptr) {
        LogOpenError(db, SQLITE_NOMEM);
        sqlite3_close(db);
        return false;
    }
    std::memcpy(buffer, image.data(), image.size());
    // A memory image cannot be read in WAL mode; bytes 18 and 19 set to 1
    // make a WAL database read as an ordinary rollback-journal one.
    buffer[18] = 1;
    buffer[19] = 1;
    unsigned flags = SQLITE_DESERIALIZE_FREEONCLOSE;
    flags |= mode == OpenMode::ReadOnly ? SQLITE_DESERIALIZE_READONLY : SQLITE_DESERIALIZE_RESIZEABLE;
    const auto size = static_cast<sqlite3_int64>(image.size());
    // On failure SQLite has already freed the buffer.
    const int loaded = sqlite3_deserialize(db, "main", buffer, size, size, flags);
    if (loaded != SQLITE_OK) {
        LogOpenError(db, loaded);
        sqlite3_close(db);
        return false;
    }
    m_handle = db;
    m_readOnlyImage = mode == OpenMode::ReadOnly;
    if (!CheckReadable()) {
        Close();
        return false;
    }
    return true;
}

bool Connection::CheckReadable()
{
    // SQLite opens lazily: a file that is not a database only fails at the
    // first read. Reading the schema here reports it at the open, with the
    // open's message, instead of leaving every reader to trip over it. On a
    // connection that may write, this first read also rolls back what a
    // crash left in the journal.
    char* message = nullptr;
    const int result = sqlite3_exec(m_handle, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        m_openErrorCode = sqlite3_extended_errcode(m_handle);
        m_openError = message != nullptr ? message : sqlite3_errstr(result);
        Debug::DebugManager::LogF("sqlite3 open error(%d): %s", result, m_openError.c_str());
        sqlite3_free(message);
        return false;
    }
    return true;
}

void Connection::Close()
{
    if (m_handle == nullptr)
        return;
    // Our own statement objects are finalized through their objects, so the
    // objects see a null handle afterwards and their owners can still delete
    // them safely.
    for (PreparedStatement* statement : std::vector<PreparedStatement*>(m_statements))
        statement->Finalize();
    if (sqlite3_close(m_handle) != SQLITE_OK) {
        FinalizeAll();
        // close_v2 releases the handle even if something still holds it (an
        // unfinished backup), instead of leaking it.
        sqlite3_close_v2(m_handle);
    }
    m_handle = nullptr;
    m_readOnlyImage = false;
    m_transactionDepth = 0;
}

void Connection::FinalizeAll()
{
    if (m_handle == nullptr)
        return;
    sqlite3_stmt* statement = sqlite3_next_stmt(m_handle, nullptr);
    while (statement != nullptr) {
        sqlite3_stmt* next = sqlite3_next_stmt(m_handle, statement);
        if (sqlite3_finalize(statement) != SQLITE_OK)
            Debug::DebugManager::Log("sqlite3 statement finalize error");
        statement = next;
    }
}

bool Connection::IsReadOnly() const
{
    return m_handle != nullptr && (m_readOnlyImage || sqlite3_db_readonly(m_handle, "main") == 1);
}

std::unique_ptr<PreparedStatement> Connection::Prepare(const char* sql) const
{
    if (m_handle == nullptr || sql == nullptr)
        return nullptr;
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2(m_handle, sql, -1, &handle, nullptr) != SQLITE_OK || handle == nullptr) {
        // An empty text compiles to no statement at all; treat it as a failure.
        sqlite3_finalize(handle);
        return nullptr;
    }
    return std::make_unique<PreparedStatement>(handle, this);
}

bool Connection::Execute(const char* sql)
{
    if (m_handle == nullptr || sql == nullptr)
        return false;
    char* message = nullptr;
    const int result = sqlite3_exec(m_handle, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        Debug::DebugManager::LogF("sqlite3 exec error(%d): %s", result,
                                  message != nullptr ? message : sqlite3_errmsg(m_handle));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool Connection::Commit() { return Execute("COMMIT;"); }

bool Connection::Rollback()
{
    // SQLite may already have rolled back on its own after an I/O or busy
    // error; asking again would only log a second, misleading failure.
    if (!InTransaction())
        return false;
    return Execute("ROLLBACK;");
}

bool Connection::InTransaction() const
{
    return m_handle != nullptr && sqlite3_get_autocommit(m_handle) == 0;
}

bool Connection::HasTable(const std::string& name) const
{
    auto statement = Prepare("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE;");
    if (statement == nullptr || !statement->BindText(1, name))
        return false;
    return statement->Step().IsRow();
}

size_t Connection::LongestFilePath()
{
    // The default file layer's limit counts the terminating zero.
    TurnOffMemoryCount();
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs != nullptr && vfs->mxPathname > 1 ? static_cast<size_t>(vfs->mxPathname - 1) : 0;
}

int Connection::GetChanges() const
{
    return m_handle != nullptr ? sqlite3_changes(m_handle) : 0;
}


int64_t Connection::GetLastInsertRowId() const
{
    return m_handle != nullptr ? static_cast<int64_t>(sqlite3_last_insert_rowid(m_handle)) : 0;
}

int Connection::GetErrorCode() const
{
    return m_handle != nullptr ? sqlite3_errcode(m_handle) : SQLITE_MISUSE;
}

std::string Connection::GetErrorMessage() const
{
    return m_handle != nullptr ? sqlite3_errmsg(m_handle) : "database is closed";
}

bool Connection::CopyFrom(const Connection& source)
{
    if (m_handle == nullptr || source.m_handle == nullptr) {
        Debug::DebugManager::Log("sqlite3 backup error: database is closed");
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(m_handle, "main", source.m_handle, "main");
    if (backup == nullptr) {
        Debug::DebugManager::LogF("sqlite3 backup error: %s", sqlite3_errmsg(m_handle));
        return false;
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        Debug::DebugManager::LogF("sqlite3 backup error(%d): %s", stepped != SQLITE_DONE ? stepped : finished,
                                  sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
        return false;
    }
    return true;
}

} // namespace SQLite
