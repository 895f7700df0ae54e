#include "data/SQLiteTransaction.h"

#include <string>

#include "data/SQLiteConnection.h"
#include "debug/DebugManager.h"

namespace SQLite {
namespace {

std::string SavepointName(int depth) { return "qv_savepoint_" + std::to_string(depth); }

} // namespace

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    if (!connection.IsOpen())
        return;
    if (!connection.InTransaction()) {
        if (connection.m_transactionDepth > 0) {
            // An enclosing guard is still open but SQLite already rolled its
            // transaction back after an error. Starting a fresh transaction
            // here would commit this writer alone, half a save; refuse.
            Debug::DebugManager::Log("sqlite3 transaction error: enclosing transaction was rolled back");
            return;
        }
        // The file is taken for writing at the start. A transaction that
        // read first and came to write while the other connection to the
        // file (the system data's writer, or the main thread's) was
        // committing would be refused at once as busy: SQLite waits for
        // neither, since each would wait for the other.
        if (!connection.Execute(connection.IsReadOnly() ? "BEGIN;" : "BEGIN IMMEDIATE;"))
            return;
        m_savepoint = false;
    } else {
        if (!connection.Execute("SAVEPOINT " + SavepointName(connection.m_transactionDepth + 1) + ";"))
            return;
        m_savepoint = true;
    }
    m_depth = ++connection.m_transactionDepth;
    m_active = true;
}

Transaction::~Transaction() { Rollback(); }

bool Transaction::Commit()
{
    if (!m_active)
        return false;
    const bool done = m_savepoint ? m_connection.Execute("RELEASE " + SavepointName(m_depth) + ";")
                                  : m_connection.Execute("COMMIT;");
    if (!done) {
        Rollback();
        return false;
    }
    m_active = false;
    --m_connection.m_transactionDepth;
    return true;
}

void Transaction::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    --m_connection.m_transactionDepth;
    // After an I/O or busy error SQLite may have rolled the whole transaction
    // back already; then there is nothing left to undo.
    if (!m_connection.InTransaction())
        return;
    if (m_savepoint) {
        // ROLLBACK TO keeps the savepoint open; RELEASE removes it, leaving
        // the enclosing transaction as it was before the savepoint.
        const std::string name = SavepointName(m_depth);
        m_connection.Execute("ROLLBACK TO " + name + ";");
        m_connection.Execute("RELEASE " + name + ";");
    } else {
        m_connection.Execute("ROLLBACK;");
    }
}

bool WriteInTransaction(Connection& connection, std::string_view what, const std::function<bool()>& write)
{
    Transaction transaction(connection);
    if (!transaction.IsActive()) {
        Debug::DebugManager::LogF("%.*s: no transaction, nothing written", static_cast<int>(what.size()), what.data());
        return false;
    }
    return write() && transaction.Commit();
}

} // namespace SQLite
