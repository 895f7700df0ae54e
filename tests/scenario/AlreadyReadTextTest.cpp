#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/FileManager.h"
#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "scenario/AlreadyReadTextManager.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/TestSupport.h"
#include "util/Cp932.h"

using Scenario::AlreadyReadTextManager;

namespace {

const char* const Table =
    "CREATE TABLE alreadyreaddata (scriptfile TEXT, scriptline INTEGER, value INTEGER DEFAULT 0);";

// Line indexes of the text lines with "textbox" named: 1, 3, 4, 5, 6.
const std::vector<std::string> Script = {
    "// the first scene",               // 0
    "＠ヒロイン",                       // 1
    " ＠a blank first is no speaker",   // 2
    "<textboxtype type=\"monologue\">", // 3
    "<textbox>",                        // 4
    "<monologue>",                      // 5
    "<mobilephone>",                    // 6
    "plain text",                       // 7
    "<set object=\"girl\">",            // 8
};

class AlreadyReadTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteScript("story", Script);
        m_save = Testing::MakeDataBaseFile(m_dir.Path() / "savedata.qved", Table);
        ASSERT_FALSE(m_save.empty());
    }

    void WriteScript(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        m_dir.Write("Resource/Scenario/" + name + ".qv", Utility::Utf8ToCp932(text));
    }

    std::unique_ptr<AlreadyReadTextManager> MakeManager(const char* tags = "textbox")
    {
        auto manager = std::make_unique<AlreadyReadTextManager>();
        manager->SetTextTags(tags);
        return manager;
    }

    // A fresh manager loaded from a database file, left open in `save`.
    std::unique_ptr<AlreadyReadTextManager> Loaded(SQLite::Connection& save, const std::filesystem::path& file,
                                                   SQLite::Connection::OpenMode mode =
                                                       SQLite::Connection::OpenMode::ReadWrite)
    {
        auto manager = MakeManager();
        EXPECT_TRUE(save.Open(file.string(), mode));
        manager->Load(save);
        return manager;
    }

    long long Rows(const std::string& where = "1")
    {
        return Testing::QueryFileInt(m_save, "SELECT count(*) FROM alreadyreaddata WHERE " + where);
    }

    void Insert(const std::string& values)
    {
        SQLite::Connection c;
        ASSERT_TRUE(c.Open(m_save.string()));
        ASSERT_TRUE(c.Execute("INSERT INTO alreadyreaddata VALUES " + values));
    }

    Testing::TempDir m_dir;
    IO::FileManager m_files{m_dir.Str()};
    std::filesystem::path m_save;
};

TEST_F(AlreadyReadTextTest, TextLinesAreKnownByTheirBeginning)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager->ScanScript("story"));
    for (int line = 0; line < static_cast<int>(Script.size()); ++line) {
        manager->MarkRead("story", line);
        const bool text = line == 1 || (line >= 3 && line <= 6);
        EXPECT_EQ(manager->IsRead("story", line), text) << line;
    }
    // A script never opened has no marks to set.
    manager->MarkRead("other", 1);
    EXPECT_FALSE(manager->IsRead("other", 1));
    EXPECT_FALSE(manager->ScanScript("missing"));
    manager.reset();

    // Without the setting only speaker, monologue and mobile-phone lines count.
    auto plain = MakeManager("");
    plain->SetReadFlag("story", 3, true);
    plain->SetReadFlag("story", 5, true);
    EXPECT_FALSE(plain->IsRead("story", 3));
    EXPECT_TRUE(plain->IsRead("story", 5));
}

// The scan opens a script as the parser does: by a name in another case too,
// and without logging a broken byte that the parser reports when it reads
// the line for play.
TEST_F(AlreadyReadTextTest, TheScanOpensAScriptAsTheParserDoes)
{
    m_dir.Write("Resource/Scenario/Mixed.qv", Utility::Utf8ToCp932("＠ヒロイン\r\n") + "\x81\x7F broken\r\n");
    Testing::LogCapture log;
    auto manager = MakeManager();
    ASSERT_TRUE(manager->ScanScript("mixed"));
    manager->MarkRead("mixed", 0);
    EXPECT_TRUE(manager->IsRead("mixed", 0));
    EXPECT_EQ(log.All(), "");
}

TEST_F(AlreadyReadTextTest, TagNamesSplitAtRunsOfCommasAndBlanks)
{
    using Tags = std::vector<std::string>;
    const Tags fixed = {"＠", "<monologue", "<mobilephone"};
    struct Case {
        const char* setting;
        Tags extra;
    };
    const Case cases[] = {
        {"", {}},
        {",, ,\t", {}}, // empty pieces would make every tag line a text line
        {"textboxtype", {"<textboxtype"}},
        {" textbox , ,name\tpb,", {"<textbox", "<name", "<pb"}},
    };
    for (const Case& c : cases) {
        Tags expected = fixed;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(MakeManager(c.setting)->GetTextTags(), expected) << c.setting;
    }
}

TEST_F(AlreadyReadTextTest, MarksSurviveASaveAndAFreshLoad)
{
    {
        auto manager = MakeManager();
        manager->ScanScript("story");
        manager->MarkRead("story", 1);
        manager->MarkRead("story", 5);
        SQLite::Connection save;
        ASSERT_TRUE(save.Open(m_save.string()));
        ASSERT_TRUE(manager->Save(save));
    }
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(Rows("value = 1"), 2);
    EXPECT_EQ(Rows("scriptline = 3 AND value = 0"), 1);

    SQLite::Connection save;
    auto manager = Loaded(save, m_save);
    EXPECT_TRUE(manager->IsLoaded());
    EXPECT_TRUE(manager->IsRead("story", 1));
    EXPECT_TRUE(manager->IsRead("story", 5));
    EXPECT_FALSE(manager->IsRead("story", 3));

    // Inside a caller's transaction the rows go with it: rolled back, the
    // table is as it was.
    manager->MarkRead("story", 3);
    {
        SQLite::Transaction outer(save);
        ASSERT_TRUE(manager->Save(save));
        outer.Rollback();
    }
    EXPECT_EQ(Rows("value = 1"), 2);
}

// The running game appends the lines read since its last write, so a line
// can have a row "not read" from the last whole write and a later row
// "read": any read row makes it read, in whatever order the rows come.
TEST_F(AlreadyReadTextTest, NewMarksAreHandedOutOnceAndAnyReadRowCounts)
{
    Insert("('story', 1, 0), ('story', 1, 1), ('story', 5, 1), ('story', 5, 0), ('story', 3, 0),"
           "('gone', 4, 0), ('gone', 4, 1)");
    SQLite::Connection save;
    auto manager = Loaded(save, m_save);
    EXPECT_TRUE(manager->IsRead("story", 1));
    EXPECT_TRUE(manager->IsRead("story", 5));
    EXPECT_FALSE(manager->IsRead("story", 3));
    // Loading hands out nothing: those marks are in the table.
    EXPECT_FALSE(manager->HasNewMarks());

    // Only a line that becomes read is new, once.
    manager->MarkRead("story", 5);
    manager->MarkRead("story", 3);
    manager->MarkRead("story", 3);
    manager->MarkRead("story", 7);
    manager->MarkRead("story", 6);
    using Line = AlreadyReadTextManager::Line;
    EXPECT_EQ(manager->TakeNewMarks(), (std::vector<Line>{{"story", 3}, {"story", 6}}));
    EXPECT_TRUE(manager->TakeNewMarks().empty());

    // A whole write holds every mark; the kept script's line stays read.
    manager->MarkRead("story", 4);
    ASSERT_TRUE(manager->Save(save));
    EXPECT_FALSE(manager->HasNewMarks());
    EXPECT_EQ(Rows("scriptfile = 'gone' AND scriptline = 4 AND value = 1"), 1);
    EXPECT_EQ(Rows("scriptfile = 'gone'"), 1);
}

TEST_F(AlreadyReadTextTest, BadRowsAreSkippedAndUnknownScriptsKept)
{
    Insert("('story', 1, 257), (NULL, 3, 1), ('story', 8589934592, 1), ('story', -1, 1), ('story', 4, NULL),"
           "('story', 5, 1), ('story', 7, 1),"
           "('gone', 2, 1), ('gone', 9, 0), ('gone', 4, 1),"
           "('../secret', 1, 1), ('/etc/passwd', 1, 1)");
    Testing::LogCapture log;
    SQLite::Connection save;
    auto manager = Loaded(save, m_save);
    // 257 keeps its low byte: read. The rows after the broken ones still count.
    EXPECT_TRUE(manager->IsRead("story", 1));
    EXPECT_TRUE(manager->IsRead("story", 5));
    EXPECT_FALSE(manager->IsRead("story", 3));
    EXPECT_FALSE(manager->IsRead("story", 4));
    EXPECT_EQ(log.All().find("row 2 skipped") != std::string::npos, true) << log.All();
    EXPECT_NE(log.All().find("row 5 skipped"), std::string::npos);
    EXPECT_NE(log.All().find("script name refused: ../secret"), std::string::npos);
    // A script that cannot be opened is tried once per load.
    size_t tries = 0;
    for (const std::string& message : log.Messages())
        tries += message.find("script gone cannot be opened") != std::string::npos;
    EXPECT_EQ(tries, 1u);

    ASSERT_TRUE(manager->Save(save));
    // The kept rows are written back as they were; the row of line 7, no text
    // line of a script that was read, goes.
    EXPECT_EQ(Rows("scriptfile = 'gone'"), 3);
    EXPECT_EQ(Rows("scriptfile = 'gone' AND scriptline = 9 AND value = 0"), 1);
    EXPECT_EQ(Rows("scriptfile = '../secret' AND value = 1"), 1);
    EXPECT_EQ(Rows("scriptfile = '/etc/passwd'"), 1);
    EXPECT_EQ(Rows("scriptfile = 'story'"), 5);
    EXPECT_EQ(Rows("scriptfile = 'story' AND scriptline = 7"), 0);

    // Once the script is back, its kept marks apply to its text lines.
    WriteScript("gone", Script);
    manager->Load(save);
    EXPECT_TRUE(manager->IsRead("gone", 4));
    EXPECT_FALSE(manager->IsRead("gone", 2));
}

TEST_F(AlreadyReadTextTest, ATableThatCannotBeReadIsNotWrittenBack)
{
    // A table or a column missing: the load fails, and Save leaves the file
    // as it was (no table made, the player's rows kept).
    const char* const files[] = {
        "CREATE TABLE alreadyreaddata (scriptfile TEXT, scriptline INTEGER);"
        "INSERT INTO alreadyreaddata VALUES ('story', 1), ('story', 3);",
        "CREATE TABLE other (x INTEGER);",
    };
    for (const char* sql : files) {
        const auto broken = Testing::MakeDataBaseFile(m_dir.Path() / "broken.qved", sql);
        const long long before = Testing::QueryFileInt(broken, "SELECT count(*) FROM sqlite_master");
        Testing::LogCapture log;
        SQLite::Connection save;
        auto manager = Loaded(save, broken);
        EXPECT_FALSE(manager->IsLoaded()) << sql;
        manager->ScanScript("story");
        manager->MarkRead("story", 1);
        EXPECT_FALSE(manager->Save(save));
        EXPECT_TRUE(log.Contains("alreadyreaddata serialize error")) << sql;
        save.Close();
        EXPECT_EQ(Testing::QueryFileInt(broken, "SELECT count(*) FROM sqlite_master"), before) << sql;
        if (std::string(sql).find("INSERT") != std::string::npos) {
            EXPECT_EQ(Testing::QueryFileInt(broken, "SELECT count(*) FROM alreadyreaddata"), 2);
        }
    }

    // A read-only database: the save fails and rolls back.
    Insert("('story', 1, 1)");
    SQLite::Connection readOnly;
    auto other = Loaded(readOnly, m_save, SQLite::Connection::OpenMode::ReadOnly);
    EXPECT_TRUE(other->IsRead("story", 1));
    other->MarkRead("story", 3);
    EXPECT_FALSE(other->Save(readOnly));
    readOnly.Close();
    EXPECT_EQ(Rows(), 1);
}

} // namespace
