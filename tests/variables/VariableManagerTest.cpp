/*
 * Exercises SystemVariableManager and VariableManager, together with the glossary and
 * event-picture managers that set system flags, against the fixture's game and save databases. The
 * system flags are seeded by Initialize from the game tables, changed through SetValue under its
 * rules, and stored by Serialize in systemvariable plus the keyvalue strings. Several tests force
 * failures with FailInsertsOf, dropped tables or a view that errors part-way, to show that a
 * failed write keeps the rows the file already had and that a table read only in part is never
 * written back. The play variables are stored per slot under playdata_id.
 */
#include "tests/variables/VariablesFixture.h"

#include "data/TipsManager.h"
#include "data/EventGraphicManager.h"

using Variable::SystemVariableManager;
using Variable::VariableManager;

namespace VariablesTest {

// A fresh manager per test; it stays empty unless the test calls Initialize.
class SystemVariableTest : public DataBaseFixture {
protected:
    SystemVariableManager system;
};

TEST_F(SystemVariableTest, InitialSetComesFromTheGameTablesAndFirstValueWins)
{
    // Initialize builds the flag set from the game database.
    system.Initialize(game);
    EXPECT_EQ(system.GetValue("CharacterPatch"), 0);
    EXPECT_TRUE(system.Contains("シーン回想01"));
    // Glossary words, event pictures and side stories become flags of value 0.
    for (const char* name : {"tips_andon", "ev01", "opening", "sub01", "sub02"})
        EXPECT_TRUE(system.Contains(name)) << name;
    // The lastfirstname string starts empty.
    EXPECT_EQ(system.GetString("lastfirstname"), "");
    // Only a name that was never listed counts as unknown; the empty name and known flags do not.
    EXPECT_FALSE(system.IsUnknownName(""));
    EXPECT_FALSE(system.IsUnknownName("ev01"));
    EXPECT_TRUE(system.IsUnknownName("never_listed"));
}

TEST_F(SystemVariableTest, ViewedFlagsAboveOneAreFinal)
{
    // The flags are added straight to the collection with value 0, without any game table.
    auto& values = system.GetValues();
    for (const char* name : {"辞書01", "シーン回想01", "サブシナリオ01", "辞書シーン回想", "other"})
        values.Add(name, 0);

    struct Case {
        const char* name;
        int stored;
        int set;
        int expected;
    };
    // Each case stores a value directly, bypassing the rule, then applies SetValue. For 辞書01, a
    // stored 2 ignores sets of 1 and 5, a stored 1 accepts 2, a stored 0 accepts 7, and a stored 1
    // accepts 0. The other listed names behave the same, while "other" has no such rule, so its 2
    // becomes 1.
    const Case cases[] = {
        {"辞書01", 2, 1, 2},        {"辞書01", 2, 5, 2},         {"辞書01", 1, 2, 2},
        {"辞書01", 0, 7, 7},        {"辞書01", 1, 0, 0},         {"シーン回想01", 3, 0, 3},
        {"サブシナリオ01", 2, 1, 2}, {"辞書シーン回想", 2, 1, 2}, {"other", 2, 1, 1},
    };
    for (const Case& c : cases) {
        values.Set(c.name, c.stored);
        system.SetValue(c.name, c.set);
        EXPECT_EQ(system.GetValue(c.name), c.expected) << c.name << " stored " << c.stored << " set " << c.set;
    }
    // SetValue on an unlisted name neither adds it nor stores anything; GetValue then gives 0.
    system.SetValue("unknown", 4);
    EXPECT_EQ(system.GetValue("unknown"), 0);
    EXPECT_FALSE(system.Contains("unknown"));
}

TEST_F(SystemVariableTest, SerializeAndDeserializeRoundTripThroughTheFile)
{
    system.Initialize(game);
    system.SetValue("シーン回想01", 2);
    system.SetString("葵", "lastfirstname");
    ASSERT_TRUE(system.Serialize(save));
    EXPECT_EQ(OnDisk("SELECT value FROM systemvariable WHERE name = 'シーン回想01'"), 2);
    // One row is written for each variable in the collection.
    EXPECT_EQ(OnDisk("SELECT count(*) FROM systemvariable"), static_cast<long long>(system.GetValues().Size()));

    system.SetValue("シーン回想01", 0);  // final: stays 2
    // This 9 is never saved, so Deserialize replaces it with the stored 0.
    system.SetValue("CharacterPatch", 9);
    ASSERT_TRUE(system.Deserialize(save));
    EXPECT_TRUE(system.IsLoaded());
    EXPECT_EQ(system.GetValue("シーン回想01"), 2);
    EXPECT_EQ(system.GetValue("CharacterPatch"), 0);
    EXPECT_EQ(system.GetString("lastfirstname"), "葵");
}

TEST_F(SystemVariableTest, FailedWriteKeepsTheRowsTheFileHad)
{
    system.Initialize(game);
    system.SetValue("CharacterPatch", 1);
    ASSERT_TRUE(system.Serialize(save));
    const long long rows = OnDisk("SELECT count(*) FROM systemvariable");

    // The delete and the inserts are one transaction: an insert that fails
    // part-way must not leave the player with an emptied table.
    FailInsertsOf("systemvariable", "name", "ev01");
    // FailInsertsOf, from the fixture, makes the insert of the row named ev01 fail, so this
    // Serialize stops part-way.
    system.SetValue("CharacterPatch", 5);
    EXPECT_FALSE(system.Serialize(save));
    EXPECT_EQ(OnDisk("SELECT count(*) FROM systemvariable"), rows);
    EXPECT_EQ(OnDisk("SELECT value FROM systemvariable WHERE name = 'CharacterPatch'"), 1);
    // After the failure, the transaction is no longer open on the connection.
    EXPECT_FALSE(save.InTransaction());
}

TEST_F(SystemVariableTest, AMissingTableIsReportedAndMarksTheLoadFailed)
{
    Testing::LogCapture log;
    // Without the table, Deserialize fails and the manager does not count as loaded.
    ASSERT_TRUE(save.Execute("DROP TABLE systemvariable"));
    EXPECT_FALSE(system.Deserialize(save));
    EXPECT_FALSE(system.IsLoaded());
    EXPECT_TRUE(log.Contains("system_variable deserialize error"));
}

TEST_F(SystemVariableTest, AFailingKeyValueTableDoesNotCostTheFlags)
{
    Testing::LogCapture log;
    system.Initialize(game);
    // With keyvalue gone, Serialize reports failure, yet the systemvariable rows are still written
    // in full.
    ASSERT_TRUE(save.Execute("DROP TABLE keyvalue"));
    system.SetValue("CharacterPatch", 3);
    EXPECT_FALSE(system.Serialize(save));
    EXPECT_TRUE(log.Contains("keyvalue serialize error")) << log.All();
    EXPECT_EQ(OnDisk("SELECT value FROM systemvariable WHERE name = 'CharacterPatch'"), 3);
    EXPECT_EQ(OnDisk("SELECT count(*) FROM systemvariable"), static_cast<long long>(system.GetValues().Size()));
}

TEST_F(SystemVariableTest, ATableReadOnlyInPartIsNeverWrittenBack)
{
    system.Initialize(game);
    system.SetString("葵", "lastfirstname");
    ASSERT_TRUE(system.Serialize(save));
    // A read error part-way through "keyvalue": the rows before it arrive,
    // the rest do not.
    ASSERT_TRUE(save.Execute("ALTER TABLE keyvalue RENAME TO kv;"
                             "INSERT INTO kv VALUES ('zz_last', 'x');"
                             "CREATE VIEW keyvalue AS SELECT key, CASE WHEN key = 'zz_last' "
                             "THEN abs(-9223372036854775808) ELSE value END AS value FROM kv ORDER BY key;"));
    Testing::LogCapture log;
    SystemVariableManager& reloaded = system;
    // Deserialize still succeeds because the flags were read, but the strings are marked as not
    // loaded: the view orders by key, so zz_last comes last, and abs() of the smallest integer
    // raises an error at that row.
    EXPECT_TRUE(reloaded.Deserialize(save));
    EXPECT_FALSE(reloaded.AreStringsLoaded());
    EXPECT_TRUE(log.Contains("keyvalue deserialize error")) << log.All();
    // The table is restored so that a rewrite would succeed, and it is dumped to prove that none
    // happens.
    ASSERT_TRUE(save.Execute("DROP VIEW keyvalue; ALTER TABLE kv RENAME TO keyvalue;"));
    const std::string before = Testing::DumpFile(savePath, "SELECT key, value FROM keyvalue ORDER BY key");

    reloaded.SetValue("CharacterPatch", 4);
    // Both writes succeed and store the flags while skipping keyvalue.
    EXPECT_TRUE(reloaded.Serialize(save));
    EXPECT_TRUE(reloaded.Serialize(save));
    EXPECT_EQ(Testing::DumpFile(savePath, "SELECT key, value FROM keyvalue ORDER BY key"), before);
    EXPECT_EQ(OnDisk("SELECT value FROM systemvariable WHERE name = 'CharacterPatch'"), 4);
    // Logged once, not at every write.
    const std::string all = log.All();
    // Counts how many times the skip message appears in the log.
    size_t count = 0;
    for (size_t at = all.find("keyvalue not written"); at != std::string::npos;
         at = all.find("keyvalue not written", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << all;
}

class PlayVariableTest : public DataBaseFixture {
protected:
    SystemVariableManager system;
    VariableManager play;
};

TEST_F(PlayVariableTest, InitializeSetAndPhotoMirror)
{
    // The system manager is initialized first, so that the photo's gallery flag exists for the
    // mirror to set; SetValue ignores names it does not hold.
    system.Initialize(game);
    play.Initialize(game);
    // 日付 starts at 1 from the game table.
    EXPECT_EQ(play.GetValue("日付"), 1);
    play.SetValue("好感度", 3);
    EXPECT_EQ(play.GetValue("好感度"), 3);
    play.SetValue("unknown", 3);
    EXPECT_EQ(play.GetValue("unknown"), 0);

    // A photo seen in the run is mirrored into the gallery's system variable,
    // whose name has "S" right after the photo word.
    play.SetValue("フォト01", 1);
    EXPECT_EQ(play.GetValue("フォト01"), 1);
    EXPECT_EQ(system.GetValue("フォトS01"), 1);
}

TEST_F(PlayVariableTest, SlotsRoundTripAndAFailedSaveKeepsTheOldSlot)
{
    play.Initialize(game);
    play.SetValue("好感度", 4);
    ASSERT_TRUE(play.Serialize(save, 3));
    // Slots 3 and 7 are written separately, each with one row per variable.
    ASSERT_TRUE(play.Serialize(save, 7));
    EXPECT_EQ(OnDisk("SELECT count(*) FROM playvariable WHERE playdata_id = 3"),
              static_cast<long long>(play.GetValues().Size()));

    play.SetValue("好感度", 9);
    // The failed insert of 日付 rolls back the whole save, so slot 3 keeps its full row count and
    // its 好感度 of 4.
    FailInsertsOf("playvariable", "name", "日付");
    EXPECT_FALSE(play.Serialize(save, 3));
    EXPECT_EQ(OnDisk("SELECT count(*) FROM playvariable WHERE playdata_id = 3"),
              static_cast<long long>(play.GetValues().Size()));
    EXPECT_EQ(OnDisk("SELECT value FROM playvariable WHERE playdata_id = 3 AND name = '好感度'"), 4);

    play.Deserialize(save, 3);
    EXPECT_EQ(play.GetValue("好感度"), 4);

    // A slot with no rows leaves no play variable, so sets change nothing.
    play.Deserialize(save, 42);
    // Loading the empty slot 42 left the collection empty, so this set is ignored.
    play.SetValue("好感度", 2);
    EXPECT_EQ(play.GetValue("好感度"), 0);
    EXPECT_EQ(play.GetValues().Size(), 0u);

    // Delete removes every row of slot 7.
    ASSERT_TRUE(play.Delete(save, 7));
    EXPECT_EQ(OnDisk("SELECT count(*) FROM playvariable WHERE playdata_id = 7"), 0);
}

class GlossaryTest : public DataBaseFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first and opens the databases, then the system flags are initialized
        // before the glossary is loaded from the game.
        DataBaseFixture::SetUp();
        system.Initialize(game);
        tips.Load(game);
    }
    SystemVariableManager system;
    GameData::TipsManager tips;
    GameData::EventGraphicManager events;
};

TEST_F(GlossaryTest, UnlockSetsOneOnlyWhenNotAlreadyAboveZero)
{
    ASSERT_NE(tips.Find("tips_andon"), nullptr);
    EXPECT_EQ(tips.Find("tips_andon")->word, "行灯");

    struct Case {
        const char* name;
        int stored;
        int expected;
    };
    // A stored 0 becomes 1, a 2 stays 2, and a -1 becomes 1 since it is not above zero;
    // CharacterPatch is no glossary word, so it stays 0.
    const Case cases[] = {{"tips_andon", 0, 1}, {"tips_andon", 2, 2}, {"tips_andon", -1, 1}, {"CharacterPatch", 0, 0}};
    for (const Case& c : cases) {
        system.GetValues().Set(c.name, c.stored);
        tips.Unlock(c.name);
        EXPECT_EQ(system.GetValue(c.name), c.expected) << c.name << " stored " << c.stored;
    }
    // Called with an empty name; no result is checked for it.
    tips.Unlock("");
}

TEST_F(GlossaryTest, EventPictureMarkedSeenByItsExactFileName)
{
    // Only a picture added here is known. MarkSeen matches the exact file name "ev01.png", so an
    // upper-case extension or a bare ".png" leave the flag at 0.
    events.AddPicture("ev01");
    events.MarkSeen("ev01.PNG");
    events.MarkSeen(".png");
    EXPECT_EQ(system.GetValue("ev01"), 0);
    events.MarkSeen("ev01.png");
    EXPECT_EQ(system.GetValue("ev01"), 1);
    // A stored -1 is left alone by MarkSeen; only the earlier 0 was raised to 1.
    system.GetValues().Set("ev01", -1);
    events.MarkSeen("ev01.png");
    EXPECT_EQ(system.GetValue("ev01"), -1);
    // A picture the manager does not know changes nothing.
    events.MarkSeen("ev02.png");
    // ev02 was never added, so its flag reads 0.
    EXPECT_EQ(system.GetValue("ev02"), 0);
}

} // namespace VariablesTest
