// Every writer of the save database against the two ways a write goes wrong
// under it: a transaction that cannot begin (SQLite rolled the caller's
// enclosing transaction back, as it does after an I/O error) and a statement
// that fails part-way. Either way the file on disk must be exactly as before
// and the writer must say it failed; with nothing going wrong it must change
// the file and say so.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "data/Preference.h"
#include "data/SQLiteTransaction.h"
#include "data/SaveManager.h"
#include "tests/variables/VariablesFixture.h"

namespace {

using VariablesTest::DataBaseFixture;

struct WriterCase {
    const char* name;
    // What the file must keep when the write fails.
    const char* dump;
    // A trigger body condition that makes one statement of the write fail.
    const char* failTrigger;
    // Puts a known state in the file and changes memory so that the write
    // has something to change.
    std::function<void(struct Writers&)> prepare;
    std::function<bool(struct Writers&)> write;
};

// The writers under test and the connections they use.
struct Writers {
    SQLite::Connection& save;
    SQLite::Connection& game;
    Variable::Preference preference;
    Variable::SystemVariableManager system;
    Variable::VariableManager play;
};

enum class Fault { None, RefusedTransaction, FailingStatement };

const char* FaultName(Fault fault)
{
    return fault == Fault::None ? "Commits" : fault == Fault::RefusedTransaction ? "RefusedTransaction" : "FailingStatement";
}
void PrintTo(Fault fault, std::ostream* os) { *os << FaultName(fault); }

class WriterSafetyTest : public DataBaseFixture, public ::testing::WithParamInterface<std::tuple<int, Fault>> {
protected:
    Writers w{save, game, {}, {}, {}};
};

// The game's initial system variables, in the file.
void SeedSystemVariables(Writers& w)
{
    w.system.Initialize(w.game);
    ASSERT_TRUE(w.system.Serialize(w.save));
}

const WriterCase kWriters[] = {
    {"playvariable", "SELECT playdata_id, name, value FROM playvariable ORDER BY 1, 2",
     "BEFORE INSERT ON playvariable WHEN NEW.name = '日付'",
     [](Writers& w) {
         w.play.Initialize(w.game);
         ASSERT_TRUE(w.play.Serialize(w.save, 3));
         w.play.SetValue("好感度", 9);
     },
     [](Writers& w) { return w.play.Serialize(w.save, 3); }},
    {"playvariable delete", "SELECT playdata_id, name, value FROM playvariable ORDER BY 1, 2",
     "BEFORE DELETE ON playvariable",
     [](Writers& w) {
         w.play.Initialize(w.game);
         ASSERT_TRUE(w.play.Serialize(w.save, 3));
     },
     [](Writers& w) { return w.play.Delete(w.save, 3); }},
    {"preference", "SELECT * FROM systemdata", "BEFORE UPDATE ON systemdata",
     [](Writers& w) {
         ASSERT_TRUE(w.preference.Deserialize(w.save));
         w.preference.messagespeed = 4;
         w.preference.lastsaveid = 7;
     },
     [](Writers& w) {
         return w.preference.Serialize(w.save);
     }},
    {"charactervoice", "SELECT name, play FROM charactervoicedata ORDER BY name",
     // The last switch written fails, after the others were updated.
     "BEFORE UPDATE ON charactervoicedata WHEN NEW.name = 'Other'",
     [](Writers& w) {
         ASSERT_TRUE(w.preference.DeserializeCharacterVoices(w.save));
         ASSERT_EQ(w.preference.GetCharacterVoices().back().name, "Other");
         for (auto& voice : w.preference.GetCharacterVoices())
             voice.play = 0;
     },
     [](Writers& w) {
         return w.preference.SerializeCharacterVoices(w.save);
     }},
    {"systemvariable", "SELECT name, value FROM systemvariable ORDER BY name",
     "BEFORE INSERT ON systemvariable WHEN NEW.name = 'ev01'",
     [](Writers& w) {
         SeedSystemVariables(w);
         w.system.SetValue("CharacterPatch", 5);
     },
     [](Writers& w) {
         return w.system.Serialize(w.save);
     }},
    {"keyvalue", "SELECT key, value FROM keyvalue ORDER BY key",
     "BEFORE INSERT ON keyvalue WHEN NEW.key = 'lastfirstname'",
     [](Writers& w) {
         SeedSystemVariables(w);
         w.system.SetString("葵", "lastfirstname");
     },
     [](Writers& w) {
         return w.system.Serialize(w.save);
     }},
    {"clear system tables", "SELECT name, value FROM systemvariable ORDER BY name", "BEFORE DELETE ON systemvariable",
     [](Writers& w) { SeedSystemVariables(w); },
     [](Writers& w) {
         return w.system.ClearTables(w.save);
     }},
    {"quick saves", "SELECT 'p', id FROM playdata UNION ALL SELECT name, playdata_id FROM playvariable ORDER BY 1, 2",
     "BEFORE DELETE ON playvariable",
     [](Writers& w) {
         ASSERT_TRUE(w.save.Execute("INSERT INTO playdata (id) VALUES (7), (100), (150), (200), (201);"
                                    "INSERT INTO playvariable VALUES (7, 'a', 1), (100, 'a', 1), (200, 'b', 2);"));
     },
     [](Writers& w) { return IO::SaveManager().DeleteQuickSaves(w.save); }},
};

TEST_P(WriterSafetyTest, AFailedWriteLeavesTheFileAsItWasAndSaysSo)
{
    const auto [index, fault] = GetParam();
    const WriterCase& writer = kWriters[index];
    SCOPED_TRACE(writer.name);
    writer.prepare(w);
    if (HasFatalFailure())
        return;
    const std::string before = Testing::DumpFile(savePath, writer.dump);
    ASSERT_NE(before, "<error>");

    bool written = false;
    switch (fault) {
    case Fault::None:
        written = writer.write(w);
        EXPECT_TRUE(written);
        EXPECT_NE(Testing::DumpFile(savePath, writer.dump), before) << "the write must change the file";
        break;
    case Fault::RefusedTransaction: {
        Testing::LogCapture log;
        SQLite::Transaction enclosing(save);
        ASSERT_TRUE(enclosing.IsActive());
        ASSERT_TRUE(save.Execute("ROLLBACK;"));
        written = writer.write(w);
        EXPECT_FALSE(written);
        EXPECT_TRUE(log.Contains("nothing written")) << log.All();
        EXPECT_FALSE(enclosing.Commit());
        EXPECT_EQ(Testing::DumpFile(savePath, writer.dump), before);
        break;
    }
    case Fault::FailingStatement:
        ASSERT_TRUE(save.Execute(std::string("CREATE TRIGGER fail ") + writer.failTrigger +
                                 " BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
        written = writer.write(w);
        EXPECT_FALSE(written);
        EXPECT_FALSE(save.InTransaction());
        EXPECT_EQ(Testing::DumpFile(savePath, writer.dump), before);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterSafetyTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kWriters))),
                                            ::testing::Values(Fault::None, Fault::RefusedTransaction,
                                                              Fault::FailingStatement)),
                         [](const auto& info) {
                             std::string name = kWriters[std::get<0>(info.param)].name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name + "_" + FaultName(std::get<1>(info.param));
                         });

// A caller's transaction holds every writer as a savepoint: the state is
// stored only when the caller commits, and a writer failing inside it undoes
// its own part only.
TEST_F(WriterSafetyTest, WritersNestInsideACallersTransaction)
{
    w.play.Initialize(game);
    w.system.Initialize(game);
    ASSERT_TRUE(w.system.Serialize(save));
    {
        SQLite::Transaction whole(save);
        ASSERT_TRUE(w.play.Serialize(save, 4));
        ASSERT_TRUE(w.system.Serialize(save));
        EXPECT_EQ(OnDisk("SELECT count(*) FROM playvariable WHERE playdata_id = 4"), 0);
        ASSERT_TRUE(whole.Commit());
    }
    EXPECT_EQ(OnDisk("SELECT count(*) FROM playvariable WHERE playdata_id = 4"),
              static_cast<long long>(w.play.GetValues().Size()));
}

} // namespace
