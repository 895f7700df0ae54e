/*
 * Tests of SQLite::Transaction, a guard over a connection. A top-level guard begins a transaction
 * that is rolled back when the guard leaves scope, unless Commit ran. A guard opened while a
 * transaction is already active, whether from another guard or from a raw BEGIN, is nested and
 * uses a savepoint, so its Commit never ends the enclosing transaction. Each result is checked
 * through a separate read-only connection on the same file, so only committed rows count.
 */
#include <gtest/gtest.h>

#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// m_db stays open for the whole test on a fresh file whose table t has a key alone; Insert writes
// through m_db.
class SQLiteTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = Testing::MakeDataBaseFile(m_dir.Path() / "save.qved", "CREATE TABLE t (id INTEGER PRIMARY KEY);");
        ASSERT_FALSE(m_path.empty());
        ASSERT_TRUE(m_db.Open(m_path.string()));
    }

    bool Insert(int id) { return m_db.Execute("INSERT INTO t (id) VALUES (" + std::to_string(id) + ");"); }
    // What a fresh connection finds in the file: committed rows only.
    long long RowsOnDisk() const { return Testing::QueryFileInt(m_path, "SELECT count(*) FROM t;"); }
    // Gives 1 when a fresh connection finds the id committed and 0 otherwise.
    long long Has(int id) const
    {
        return Testing::QueryFileInt(m_path, "SELECT count(*) FROM t WHERE id = " + std::to_string(id) + ";");
    }

    Testing::TempDir m_dir;
    std::filesystem::path m_path;
    SQLite::Connection m_db;
};

} // namespace

TEST_F(SQLiteTransactionTest, WhatDoesNotReachCommitIsRolledBack)
{
    {
        SQLite::Transaction transaction(m_db);
        ASSERT_TRUE(transaction.IsActive());
        EXPECT_FALSE(transaction.IsNested());
        EXPECT_TRUE(Insert(1));
        EXPECT_TRUE(m_db.InTransaction());
    }
    // The guard left scope without Commit, so row 1 is rolled back and no transaction remains.
    EXPECT_FALSE(m_db.InTransaction());
    EXPECT_EQ(RowsOnDisk(), 0);

    {
        SQLite::Transaction transaction(m_db);
        EXPECT_TRUE(Insert(2));
        EXPECT_TRUE(transaction.Commit());
        // After a successful Commit the guard is spent, and a second Commit reports false.
        EXPECT_FALSE(transaction.Commit()) << "a guard commits once";
    }
    EXPECT_EQ(RowsOnDisk(), 1);
    EXPECT_EQ(Has(2), 1);
}

TEST_F(SQLiteTransactionTest, NestedGuardsUseSavepoints)
{
    // Inner commits, outer rolls back: nothing reaches the file, which is
    // what a failed whole-state save must look like.
    {
        SQLite::Transaction outer(m_db);
        EXPECT_TRUE(Insert(1));
        {
            SQLite::Transaction inner(m_db);
            ASSERT_TRUE(inner.IsActive());
            EXPECT_TRUE(inner.IsNested());
            EXPECT_TRUE(Insert(2));
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(m_db.InTransaction()) << "the inner commit must not end the outer transaction";
        // The inner commit released only its savepoint, so row 2 waits on the outer transaction
        // with row 1.
        EXPECT_EQ(RowsOnDisk(), 0);
    }
    EXPECT_EQ(RowsOnDisk(), 0);

    // Inner rolls back, outer commits: the outer rows alone are kept.
    {
        SQLite::Transaction outer(m_db);
        EXPECT_TRUE(Insert(3));
        {
            // inner ends without Commit, so its savepoint drops rows 4 and 5, even though
            // innermost had committed 5 into it. outer keeps 3 and 6, which gives 2 rows on disk.
            SQLite::Transaction inner(m_db);
            EXPECT_TRUE(Insert(4));
            {
                SQLite::Transaction innermost(m_db);
                EXPECT_TRUE(Insert(5));
                EXPECT_TRUE(innermost.Commit());
            }
        }
        EXPECT_TRUE(Insert(6));
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(RowsOnDisk(), 2);
    EXPECT_EQ(Has(3), 1);
    EXPECT_EQ(Has(4), 0);
    EXPECT_EQ(Has(5), 0);
    EXPECT_EQ(Has(6), 1);
}

TEST_F(SQLiteTransactionTest, GuardInsideARawTransactionOpensASavepoint)
{
    // Because of the raw BEGIN the guard is nested, its Commit leaves that transaction open, and
    // the Rollback then discards row 1.
    ASSERT_TRUE(m_db.Execute("BEGIN;"));
    {
        SQLite::Transaction transaction(m_db);
        EXPECT_TRUE(transaction.IsNested());
        EXPECT_TRUE(Insert(1));
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_TRUE(m_db.InTransaction());
    EXPECT_TRUE(m_db.Rollback());
    EXPECT_EQ(RowsOnDisk(), 0);
}

TEST_F(SQLiteTransactionTest, FailedCommitRollsBackAndReportsFalse)
{
    // A deferred foreign key is only checked at COMMIT, so the commit itself
    // fails.
    ASSERT_TRUE(m_db.Execute("PRAGMA foreign_keys = ON;"
                             "CREATE TABLE child (parent INTEGER REFERENCES t(id) DEFERRABLE INITIALLY DEFERRED);"));
    Testing::LogCapture log;
    {
        SQLite::Transaction transaction(m_db);
        EXPECT_TRUE(Insert(1));
        EXPECT_TRUE(m_db.Execute("INSERT INTO child (parent) VALUES (42);"));
        // The failed Commit rolls everything back, so no transaction remains open when the guard
        // leaves scope.
        EXPECT_FALSE(transaction.Commit());
        EXPECT_FALSE(m_db.InTransaction());
    }
    EXPECT_TRUE(log.Contains("FOREIGN KEY constraint failed")) << log.All();
    EXPECT_EQ(RowsOnDisk(), 0);
}

TEST_F(SQLiteTransactionTest, GuardRefusesToStartAloneWhenItsEnclosingTransactionDied)
{
    Testing::LogCapture log;
    SQLite::Transaction outer(m_db);
    ASSERT_TRUE(outer.IsActive());
    // As SQLite does on its own after an I/O error or a full disk.
    ASSERT_TRUE(m_db.Execute("ROLLBACK;"));
    {
        // SQLite no longer has a transaction, yet outer still counts as active. inner refuses to
        // begin a new top-level one, logs why, and stays inactive.
        SQLite::Transaction inner(m_db);
        EXPECT_FALSE(inner.IsActive());
        EXPECT_FALSE(inner.Commit());
    }
    EXPECT_TRUE(log.Contains("enclosing transaction was rolled back")) << log.All();
    EXPECT_FALSE(outer.Commit());
    EXPECT_EQ(RowsOnDisk(), 0);

    // The connection is usable again afterwards.
    SQLite::Transaction next(m_db);
    EXPECT_TRUE(next.IsActive());
}

TEST(SQLiteTransaction, ClosedConnectionGivesAnInactiveGuard)
{
    SQLite::Connection closed;
    // On a closed connection the guard is inactive from the start and cannot commit.
    SQLite::Transaction transaction(closed);
    EXPECT_FALSE(transaction.IsActive());
    EXPECT_FALSE(transaction.Commit());
}
