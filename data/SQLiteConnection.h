#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/SQLitePreparedStatement.h"

struct sqlite3;

namespace SQLite {

// One SQLite database handle. Opening never creates a file: a missing
// database is an error, and only the first-run publishing of the save
// template makes a new one. Every failure is written to the debug log with
// SQLite's own text. Main thread only.
class Connection {
public:
    enum class OpenMode { ReadWrite, ReadOnly };

    Connection();
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file (UTF-8 path). ":memory:" opens a new
    // in-memory database. A null path fails without a message. The file is
    // checked to be a database at once, so that a corrupt or foreign file is
    // reported here rather than by the first reader. On failure the handle
    // is released and the connection stays closed.
    bool Open(const char* path, OpenMode mode = OpenMode::ReadWrite);
    bool Open(const std::string& path, OpenMode mode = OpenMode::ReadWrite) { return Open(path.c_str(), mode); }
    // Opens a database from a memory image (a whole database file's bytes).
    // The image is copied into SQLite's own buffer, which the connection
    // frees when it closes. Nothing is written to disk.
    bool OpenImage(const std::string& image, OpenMode mode = OpenMode::ReadOnly);

    void Close();
    // Finalizes every statement still alive on the connection.
    void FinalizeAll();

    bool IsOpen() const { return m_handle != nullptr; }
    bool IsReadOnly() const;
    sqlite3* GetHandle() const { return m_handle; }

    // Null when the connection is closed, the text is null or does not
    // compile. Writes no message: the caller reports in its own words.
    std::unique_ptr<PreparedStatement> Prepare(const char* sql) const;
    std::unique_ptr<PreparedStatement> Prepare(const std::string& sql) const { return Prepare(sql.c_str()); }

    // Runs statements that return no rows. Failures are logged.
    bool Execute(const char* sql);
    bool Execute(const std::string& sql) { return Execute(sql.c_str()); }

    // Plain transaction ends for code that manages its own boundaries. New
    // code takes a SQLite::Transaction instead, which also nests.
    bool Commit();
    bool Rollback();
    // True while a transaction is open on the connection.
    bool InTransaction() const;

    bool HasTable(const std::string& name) const;
    int64_t GetLastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int GetChanges() const;
    int GetErrorCode() const;
    std::string GetErrorMessage() const;
    // Why the last Open of a file failed, in SQLite's words; empty after an
    // open that worked. What a message to the player quotes.
    const std::string& GetOpenError() const { return m_openError; }
    // SQLite's extended result code of that failure; 0 after an open that
    // worked.
    int GetOpenErrorCode() const { return m_openErrorCode; }

    // The longest path of a database file SQLite opens on this system: its
    // file layer refuses a longer one as "unable to open database file",
    // well below what the system itself takes.
    static size_t LongestFilePath();

    // Replaces this connection's "main" database with a complete copy of the
    // source's, through SQLite's online backup. Logs and returns false when
    // either side is closed or the copy reports an error.
    bool CopyFrom(const Connection& source);

private:
    friend class Transaction;
    friend class PreparedStatement;

    bool CheckReadable();
    void Register(PreparedStatement* statement) const;
    void Unregister(PreparedStatement* statement) const;

    sqlite3* m_handle = nullptr;
    // A read-only memory image is attached to a read-write handle, which
    // SQLite itself then reports as writable.
    bool m_readOnlyImage = false;
    // The statement objects handed out by Prepare and still alive.
    mutable std::vector<PreparedStatement*> m_statements;
    // Nesting depth of the Transaction guards open on this connection; names
    // the savepoints.
    int m_transactionDepth = 0;
    std::string m_openError;
    int m_openErrorCode = 0;
};

} // namespace SQLite
