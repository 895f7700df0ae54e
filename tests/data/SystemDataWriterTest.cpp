#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "data/SystemDataWriter.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestSupport.h"

namespace {

using Batch = IO::SystemDataWriter::Batch;

const char* const kWriterTables =
    "CREATE TABLE systemvariable (name TEXT, value INTEGER DEFAULT 0);"
    "CREATE TABLE keyvalue (key TEXT, value TEXT DEFAULT '');"
    "CREATE TABLE alreadyreaddata (scriptfile TEXT, scriptline INTEGER, value INTEGER DEFAULT 0);"
    "INSERT INTO systemvariable VALUES ('ev01', 0), ('ev02', 0);"
    "INSERT INTO keyvalue VALUES ('lastfirstname', '');"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)"
    " INSERT INTO alreadyreaddata SELECT printf('script%02d', i / 1000), i % 1000, i % 2 FROM n;";

class SystemDataWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        save = Testing::MakeDataBaseFile(dir.Path() / "savedata.qved", kWriterTables);
        ASSERT_FALSE(save.empty());
    }
    std::string Dump(const std::string& sql) const { return Testing::DumpFile(save, sql); }

    Testing::TempDir dir;
    std::filesystem::path save;
};

// Changed values replace their rows or add one, the read lines are appended,
// and the rows already stored are never rewritten.
TEST_F(SystemDataWriterTest, ValuesReplaceTheirRowsAndMarksAreAppended)
{
    const std::string storedMarks = Dump("SELECT rowid, * FROM alreadyreaddata ORDER BY rowid");
    IO::SystemDataWriter writer;
    ASSERT_TRUE(writer.Start(save.string()));
    Batch first;
    first.values = {{"ev01", 1}, {"new", 3}};
    first.marks = {{"script00", 1}, {"demo_01", 17}};
    writer.Submit(first);
    Batch second;
    second.values = {{"ev01", 2}};
    second.strings = {{"lastfirstname", "澪"}};
    second.marks = {{"demo_01", 20}};
    writer.Submit(second);
    writer.Flush();

    EXPECT_EQ(Dump("SELECT * FROM systemvariable ORDER BY name"), "ev01|2|\nev02|0|\nnew|3|\n");
    EXPECT_EQ(Dump("SELECT * FROM keyvalue"), "lastfirstname|澪|\n");
    EXPECT_EQ(Dump("SELECT rowid, * FROM alreadyreaddata WHERE rowid <= 10000 ORDER BY rowid"), storedMarks);
    EXPECT_EQ(Dump("SELECT * FROM alreadyreaddata WHERE rowid > 10000 ORDER BY scriptfile, scriptline"),
              "demo_01|17|1|\ndemo_01|20|1|\nscript00|1|1|\n");
    // A batch handed over before the first was taken may merge into it.
    EXPECT_GE(writer.GetWrittenRows(), 6u);
    writer.Stop();
    EXPECT_FALSE(writer.IsRunning());
}

// A table that cannot be written keeps its rows for the next hand-over,
// where a newer value of a name wins; the other tables are written at once.
TEST_F(SystemDataWriterTest, WhatFailedIsTriedAgainWithTheNextHandOver)
{
    {
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(save.string()));
        ASSERT_TRUE(file.Execute("ALTER TABLE keyvalue RENAME TO keyvalue_away;"));
    }
    IO::SystemDataWriter writer;
    ASSERT_TRUE(writer.Start(save.string()));
    Testing::LogCapture log;
    Batch batch;
    batch.values = {{"ev01", 1}};
    batch.strings = {{"lastfirstname", "a"}};
    writer.Submit(batch);
    writer.Flush();
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT value FROM systemvariable WHERE name = 'ev01'"), 1);
    EXPECT_NE(log.All().find("keyvalue serialize error"), std::string::npos) << log.All();

    {
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(save.string()));
        ASSERT_TRUE(file.Execute("ALTER TABLE keyvalue_away RENAME TO keyvalue;"));
    }
    Batch later;
    later.marks = {{"demo_01", 3}};
    writer.Submit(later);
    writer.Flush();
    EXPECT_EQ(Dump("SELECT * FROM keyvalue"), "lastfirstname|a|\n");
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM alreadyreaddata WHERE scriptfile = 'demo_01'"), 1);
}

// A full disk: the rows are kept and the writer says so; tried again while
// the disk is still full they stay kept, and the first try once there is
// room writes them, with no new hand-over.
TEST_F(SystemDataWriterTest, AFullDiskKeepsTheRowsUntilThereIsRoom)
{
    Testing::FullDisk disk;
    IO::SystemDataWriter writer;
    ASSERT_TRUE(writer.Start(save.string()));
    Testing::LogCapture log;
    disk.SetFull(true);
    Batch batch;
    batch.values = {{"ev01", 1}};
    batch.marks = {{"demo_01", 3}};
    writer.Submit(batch);
    writer.Flush();
    EXPECT_TRUE(writer.HasUnwritten());
    EXPECT_TRUE(log.Contains("database or disk is full")) << log.All();
    EXPECT_TRUE(log.Contains("rows kept unwritten")) << log.All();
    writer.Retry();
    writer.Flush();
    EXPECT_TRUE(writer.HasUnwritten());
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT value FROM systemvariable WHERE name = 'ev01'"), 0);

    disk.SetFull(false);
    writer.Retry();
    writer.Flush();
    EXPECT_FALSE(writer.HasUnwritten());
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT value FROM systemvariable WHERE name = 'ev01'"), 1);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM alreadyreaddata WHERE scriptfile = 'demo_01'"), 1);
    EXPECT_EQ(writer.GetWrittenRows(), 2u);
    writer.Stop();
}

// The main thread's connection may hold the file in a save's transaction
// while the writer commits; each waits for the other instead of failing.
TEST_F(SystemDataWriterTest, TheWriterAndAMainThreadSaveShareTheFile)
{
    SQLite::Connection main;
    ASSERT_TRUE(main.Open(save.string()));
    IO::SystemDataWriter writer;
    ASSERT_TRUE(writer.Start(save.string()));
    for (int round = 0; round < 200; ++round) {
        Batch batch;
        batch.values = {{"ev02", round}};
        batch.marks = {{"demo_01", round}};
        writer.Submit(batch);
        SQLite::Transaction transaction(main);
        ASSERT_TRUE(transaction.IsActive());
        // A save reads before it writes (a row's presence, the next id): the
        // transaction then holds the file for reading when it comes to write.
        ASSERT_EQ(Testing::QueryInt(main, "SELECT value FROM systemvariable WHERE name = 'ev01'"),
                  round > 0 ? round - 1 : 0);
        ASSERT_GE(Testing::QueryInt(main, "SELECT count(*) FROM alreadyreaddata WHERE scriptline % 7 = 3"), 1428);
        ASSERT_TRUE(main.Execute("UPDATE systemvariable SET value = " + std::to_string(round) + " WHERE name = 'ev01'"))
            << round;
        ASSERT_TRUE(transaction.Commit()) << round;
    }
    writer.Flush();
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT value FROM systemvariable WHERE name = 'ev01'"), 199);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT value FROM systemvariable WHERE name = 'ev02'"), 199);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT count(*) FROM alreadyreaddata WHERE scriptfile = 'demo_01'"), 200);
}

} // namespace
