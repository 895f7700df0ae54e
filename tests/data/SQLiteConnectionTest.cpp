/*
 * Tests of SQLite::Connection and its prepared statements, run against a real database file that
 * the fixture builds fresh for each test in a temporary folder. They cover opening from several
 * sources: a missing file, a file that is not a database, a read-only open and an in-memory image.
 * They also cover preparing and stepping statements, binding and reading text, NULL and colour
 * values, telling an error apart from the end of rows, and what becomes of statements whose
 * connection closes. A LogCapture is usually created just before the calls under test, and Clear
 * empties it between phases, so each check sees only the messages of its own phase.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test gets its own directory holding t.qved, with a table t made of an integer key, a text
// name and an integer color.
class SQLiteConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = Testing::MakeDataBaseFile(m_dir.Path() / "t.qved",
                                           "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, color INTEGER);");
        // An empty path means the file could not be made, and a fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_FALSE(m_path.empty());
    }

    Testing::TempDir m_dir;
    std::filesystem::path m_path;
};

} // namespace

TEST_F(SQLiteConnectionTest, OpenNeverCreatesAMissingFile)
{
    Testing::LogCapture log;
    SQLite::Connection connection;
    const auto path = m_dir.Path() / "missing.qved";
    // Open must fail rather than create the file, and it must leave SQLite's own message in the
    // log.
    EXPECT_FALSE(connection.Open(path.string()));
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log.Contains("unable to open database file"));

    log.Clear();
    // A null path also fails, but nothing is logged for it.
    EXPECT_FALSE(connection.Open(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SQLiteConnectionTest, CloseIsHarmlessWhenClosedAndPrepareNeedsAnOpenConnection)
{
    Testing::LogCapture log;
    SQLite::Connection connection;
    // Closing a connection that was never opened, twice in a row, must do nothing, and Prepare on
    // it answers null.
    connection.Close();
    connection.Close();
    EXPECT_EQ(connection.Prepare("SELECT 1;"), nullptr);

    ASSERT_TRUE(connection.Open(m_path.string()));
    // Once the connection is open, null, misspelt and empty SQL each still give a null statement.
    EXPECT_EQ(connection.Prepare(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(connection.Prepare("SELEKT nothing;"), nullptr);
    EXPECT_EQ(connection.Prepare(""), nullptr);
    // Prepare leaves the message to its caller.
    EXPECT_TRUE(log.Messages().empty());
    connection.Close();
    connection.Close();
    EXPECT_FALSE(connection.IsOpen());
}

// SQLite's memory count is off: it would take one process-wide lock around
// every allocation, which the main thread's statements would share with the
// writer thread's. The count reads 0 while a connection holds memory.
TEST_F(SQLiteConnectionTest, NoProcessWideMemoryCountIsKept)
{
    SQLite::Connection connection;
    ASSERT_TRUE(connection.Open(m_path.string()));
    ASSERT_TRUE(connection.Execute("INSERT INTO t (id, name) VALUES (1, 'x');"));
    // The live statement keeps SQLite memory in use, so a zero reading shows that the count is off
    // rather than that nothing is allocated.
    auto select = connection.Prepare("SELECT name FROM t;");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

TEST_F(SQLiteConnectionTest, TextRoundTripsAsUtf8AndEmptyIsNotNull)
{
    SQLite::Connection connection;
    ASSERT_TRUE(connection.Open(m_path.string()));
    {
        auto insert = connection.Prepare("INSERT INTO t (id, name) VALUES (?1, ?2);");
        ASSERT_NE(insert, nullptr);
        const struct {
            int id;
            const char* text;
        } rows[] = {{1, "シーン回想"}, {2, ""}, {3, "①ｶﾅ〜∥－"}};
        for (const auto& row : rows) {
            // Reset rewinds the one statement so that it can be executed again for the next row.
            insert->Reset();
            EXPECT_TRUE(insert->BindInt(1, row.id));
            {
                // SQLite keeps its own copy: the buffer may die before the step.
                std::string temporary = row.text;
                EXPECT_TRUE(insert->BindText(2, temporary));
            }
            EXPECT_TRUE(insert->Execute());
        }
        insert->Reset();
        EXPECT_TRUE(insert->BindInt(1, 4));
        // Row 4 gets a real NULL, so of the four rows only three are text.
        EXPECT_TRUE(insert->BindNull(2));
        EXPECT_TRUE(insert->Execute());
        // The statement has only the parameters ?1 and ?2, so index 3 must be refused.
        EXPECT_FALSE(insert->BindInt(3, 0)) << "index beyond the parameters";
    }
    // Rows 1 to 3 are text and row 4 is NULL, so the count is 3, which proves that the empty
    // string was not bound as NULL.
    EXPECT_EQ(Testing::QueryInt(connection, "SELECT count(*) FROM t WHERE typeof(name) = 'text';"), 3);

    auto select = connection.Prepare("SELECT name FROM t ORDER BY id;");
    ASSERT_NE(select, nullptr);
    const char* expected[] = {"シーン回想", "", "①ｶﾅ〜∥－"};
    for (const char* text : expected) {
        ASSERT_TRUE(select->Step());
        EXPECT_EQ(select->GetColumnText(0), text);
    }
    ASSERT_TRUE(select->Step());
    std::string text = "stale";
    // On row 4 the out-parameter form still returns true and overwrites "stale" with empty text;
    // IsColumnNull is what tells this row apart from row 2.
    EXPECT_TRUE(select->GetColumnText(0, text));
    EXPECT_EQ(text, "") << "a NULL column reads as empty text";
    EXPECT_TRUE(select->IsColumnNull(0));
    // Past the last row, Step reports done, and that alone must not mark the statement as failed.
    const SQLite::StepResult end = select->Step();
    EXPECT_TRUE(end.IsDone());
    EXPECT_FALSE(select->HasFailed());
}

TEST_F(SQLiteConnectionTest, ColoursAreStoredZeroExtendedAndReadBackWhole)
{
    SQLite::Connection connection;
    ASSERT_TRUE(connection.Open(m_path.string()));
    auto insert = connection.Prepare("INSERT INTO t (id, color) VALUES (1, ?1);");
    ASSERT_NE(insert, nullptr);
    // 0xFF112233 has its top bit set. Stored zero-extended, it reads back as the positive 64-bit
    // 4279312947, where a sign-extended 32-bit value would come back negative.
    EXPECT_TRUE(insert->BindColor(1, 0xFF112233u));
    EXPECT_TRUE(insert->Execute());
    EXPECT_EQ(Testing::QueryInt(connection, "SELECT color FROM t;"), 0xFF112233LL);
    auto select = connection.Prepare("SELECT color FROM t;");
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->GetColumnColor(0), 0xFF112233u);
}

TEST_F(SQLiteConnectionTest, StepTellsAnErrorFromTheEndOfRowsAndLogsIt)
{
    SQLite::Connection connection;
    ASSERT_TRUE(connection.Open(m_path.string()));
    Testing::LogCapture log;

    // A reader whose evaluation fails part-way: abs() of the smallest
    // integer overflows at step time, not at prepare time.
    auto reader = connection.Prepare("SELECT abs(-9223372036854775807 - 1);");
    ASSERT_NE(reader, nullptr);
    const SQLite::StepResult result = reader->Step();
    // A failed step converts to false just as the end of rows does; IsError tells the two apart,
    // and the statement keeps HasFailed set.
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.IsError());
    EXPECT_TRUE(reader->HasFailed());
    EXPECT_TRUE(log.Contains("sqlite3 step error")) << log.All();
    EXPECT_TRUE(log.Contains("integer overflow")) << log.All();

    // A writer that breaks a constraint.
    log.Clear();
    // Key 7 is inserted first, so the prepared insert of the same key breaks the primary key.
    ASSERT_TRUE(connection.Execute("INSERT INTO t (id) VALUES (7);"));
    auto writer = connection.Prepare("INSERT INTO t (id) VALUES (7);");
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->Execute());
    EXPECT_TRUE(writer->HasFailed());
    EXPECT_TRUE(log.Contains("UNIQUE constraint failed")) << log.All();

    // An empty result is not an error and logs nothing.
    log.Clear();
    auto empty = connection.Prepare("SELECT id FROM t WHERE id = 99;");
    // No row matches, so the first Step is done, with no failure and no log message.
    EXPECT_TRUE(empty->Step().IsDone());
    EXPECT_FALSE(empty->HasFailed());
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SQLiteConnectionTest, ClosingWithLiveStatementsLeavesThemSafeToDelete)
{
    // The connection is held by pointer so that it can be destroyed while its statements still
    // exist.
    auto connection = std::make_unique<SQLite::Connection>();
    ASSERT_TRUE(connection->Open(m_path.string()));
    auto first = connection->Prepare("SELECT 1;");
    auto second = connection->Prepare("SELECT 2;");
    ASSERT_TRUE(first->Step());
    // first is mid-result and second was never stepped. Close takes the handles of both, and
    // stepping a detached statement just fails.
    connection->Close();
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_EQ(first->GetHandle(), nullptr);
    EXPECT_FALSE(first->Step());
    EXPECT_EQ(second->GetHandle(), nullptr);

    // Statements may even outlive the connection object.
    ASSERT_TRUE(connection->Open(m_path.string()));
    auto third = connection->Prepare("SELECT 3;");
    // Destroying the connection detaches third just as Close does, and deleting the statements
    // afterwards must still be harmless.
    connection.reset();
    EXPECT_EQ(third->GetHandle(), nullptr);
    third.reset();
    first.reset();
}

TEST_F(SQLiteConnectionTest, AFileThatIsNotADataBaseIsRefusedAtOpenAndLeftAlone)
{
    // 4096 bytes of 'x' carry no SQLite header. Open must fail, and the file must read back
    // unchanged.
    const std::string garbage(4096, 'x');
    const auto path = m_dir.Write("garbage.qved", garbage);
    Testing::LogCapture log;
    SQLite::Connection connection;
    EXPECT_FALSE(connection.Open(path.string()));
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_TRUE(log.Contains("file is not a database")) << log.All();
    EXPECT_EQ(Testing::ReadFile(path), garbage);
}

TEST_F(SQLiteConnectionTest, ReadOnlyConnectionRefusesWritesAndKeepsTheFile)
{
    const std::string before = Testing::ReadFile(m_path);
    SQLite::Connection connection;
    // In read-only mode the insert fails with SQLite's readonly message, and after Close the
    // file's bytes equal those read before Open.
    ASSERT_TRUE(connection.Open(m_path.string(), SQLite::Connection::OpenMode::ReadOnly));
    EXPECT_TRUE(connection.IsReadOnly());
    Testing::LogCapture log;
    EXPECT_FALSE(connection.Execute("INSERT INTO t (id) VALUES (1);"));
    EXPECT_TRUE(log.Contains("readonly")) << log.All();
    connection.Close();
    EXPECT_EQ(Testing::ReadFile(m_path), before);
}

TEST_F(SQLiteConnectionTest, MemoryImageOpensEvenFromAWalDataBase)
{
    // A database left in WAL mode carries 2 in header bytes 18 and 19; a
    // memory image has no WAL, so the reader must see it as a plain one.
    {
        SQLite::Connection maker;
        ASSERT_TRUE(maker.Open(m_path.string()));
        ASSERT_TRUE(maker.Execute("PRAGMA journal_mode = WAL; INSERT INTO t (id, name) VALUES (1, 'ゆき');"));
    }
    std::string image = Testing::ReadFile(m_path);
    ASSERT_GE(image.size(), 100u);
    ASSERT_EQ(image[18], 2) << "fixture should be in WAL mode";

    SQLite::Connection connection;
    // OpenImage works on the bytes held in memory and gives a read-only connection: the select
    // below works and the insert fails.
    ASSERT_TRUE(connection.OpenImage(image));
    EXPECT_TRUE(connection.IsReadOnly());
    auto select = connection.Prepare("SELECT name FROM t;");
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->GetColumnText(0), "ゆき");
    EXPECT_FALSE(connection.Execute("INSERT INTO t (id) VALUES (2);"));

    Testing::LogCapture log;
    SQLite::Connection bad;
    // 50 bytes are shorter than SQLite's 100-byte header, and the empty image has no header at
    // all. Both fail and leave the connection closed.
    EXPECT_FALSE(bad.OpenImage(std::string(50, 'z')));
    EXPECT_FALSE(bad.OpenImage(""));
    EXPECT_FALSE(bad.IsOpen());
    EXPECT_TRUE(log.Contains("file is not a database")) << log.All();
}

TEST_F(SQLiteConnectionTest, HasTableAndCopyFrom)
{
    SQLite::Connection source;
    ASSERT_TRUE(source.Open(m_path.string()));
    ASSERT_TRUE(source.Execute("INSERT INTO t (id, name) VALUES (1, 'あ'), (2, 'い');"));
    EXPECT_TRUE(source.HasTable("t"));
    // Table names are matched without regard to letter case, as SQLite itself matches them.
    EXPECT_TRUE(source.HasTable("T"));
    EXPECT_FALSE(source.HasTable("u"));

    SQLite::Connection copy;
    ASSERT_TRUE(copy.Open(":memory:"));
    // CopyFrom brings both rows of the file into the in-memory connection. From a closed source it
    // fails and logs a backup error.
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(Testing::QueryInt(copy, "SELECT count(*) FROM t;"), 2);

    Testing::LogCapture log;
    SQLite::Connection closed;
    EXPECT_FALSE(copy.CopyFrom(closed));
    EXPECT_TRUE(log.Contains("backup error")) << log.All();
}
