#pragma once

#include <functional>
#include <string_view>

namespace SQLite {

class Connection;

// Scoped transaction: every writer takes its transaction through one of
// these, and whatever does not reach Commit is rolled back when the guard
// goes out of scope. On a connection that is already inside a transaction the
// guard opens a savepoint instead, so a whole-state save can wrap many writers
// in one transaction and each writer's commit only releases its savepoint.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction or savepoint could not be opened (closed
    // connection, busy database); Commit then fails too.
    bool IsActive() const { return m_active; }
    bool IsNested() const { return m_savepoint; }

    // Commits (or releases the savepoint). On failure everything is rolled
    // back and false returned.
    bool Commit();
    // Rolls back now; the guard is then spent.
    void Rollback();

private:
    Connection& m_connection;
    bool m_active = false;
    // Opened with SAVEPOINT rather than BEGIN (the connection was already
    // inside a transaction).
    bool m_savepoint = false;
    int m_depth = 0;
};

// The one way a writer stores rows: `write` runs inside its own transaction
// (a savepoint when the caller already holds one) and the result is true only
// when that transaction committed. When the transaction cannot begin nothing
// is written at all, and that is logged under `what`: writing on in
// autocommit would store each row alone and leave half a table behind. A
// `write` that returns false has everything it did rolled back.
bool WriteInTransaction(Connection& connection, std::string_view what, const std::function<bool()>& write);

} // namespace SQLite
