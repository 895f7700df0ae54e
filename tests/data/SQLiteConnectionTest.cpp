#include <gtest/gtest.h>

#include <filesystem>

#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "tests/support/TestSupport.h"

namespace {

// Creates a small real database file the way a shipped file would come:
// made outside the engine, which never creates databases itself.
std::filesystem::path MakeDataBase(const Testing::TempDir& dir, const char* name, const char* sql)
{
    const auto path = dir.Path() / name;
    {
        SQLite::Connection maker;
        EXPECT_TRUE(maker.Open(":memory:"));
        EXPECT_TRUE(maker.Execute(sql));
        EXPECT_TRUE(maker.Execute(("VACUUM INTO '" + path.string() + "';").c_str()));
    }
    return path;
}

} // namespace

TEST(SQLiteConnection, OpenNeverCreatesAMissingFile)
{
    Testing::TempDir dir;
    Testing::LogCapture log;
    SQLite::Connection connection;
    const auto path = dir.Path() / "missing.qved";
    EXPECT_FALSE(connection.Open(path.string()));
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log.Contains("unable to open database file"));

    EXPECT_FALSE(connection.Open(static_cast<const char*>(nullptr)));
}

TEST(SQLiteConnection, JapaneseTextRoundTripsAndNullReadsEmpty)
{
    Testing::TempDir dir;
    const auto path = MakeDataBase(dir, "t.qved", "CREATE TABLE t (id INTEGER, name TEXT);");
    SQLite::Connection connection;
    ASSERT_TRUE(connection.Open(path.string()));
    {
        auto insert = connection.Prepare("INSERT INTO t (id, name) VALUES (?1, ?2);");
        ASSERT_NE(insert, nullptr);
        EXPECT_TRUE(insert->BindInt(1, 1));
        EXPECT_TRUE(insert->BindText(2, "シーン回想"));
        EXPECT_TRUE(insert->Execute());
        insert->Reset();
        EXPECT_TRUE(insert->BindInt(1, 2));
        EXPECT_TRUE(insert->BindNull(2));
        EXPECT_TRUE(insert->Execute());
    }
    auto select = connection.Prepare("SELECT name FROM t ORDER BY id;");
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->GetColumnText(0), "シーン回想");
    ASSERT_TRUE(select->Step());
    std::string text = "stale";
    EXPECT_TRUE(select->GetColumnText(0, text));
    EXPECT_EQ(text, "");
    const SQLite::StepResult end = select->Step();
    EXPECT_TRUE(end.IsDone());
    EXPECT_FALSE(select->HasFailed());
}
