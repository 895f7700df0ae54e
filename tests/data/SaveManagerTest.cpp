// The save manager and the play data on real save databases made from the
// demo's template: ids and the quick-save ring, one transaction per save,
// failures and kills at every step, thumbnails, deletions and loads.
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "data/SystemDataWriter.h"
#include "data/VariableManager.h"
#include "platform/AtomicFile.h"
#include "platform/ImageCodec.h"
#include "platform/RasterTexture.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestSupport.h"

namespace {

// The eight tables that hold rows for a save id. playdata keys them by id and the others by
// playdata_id, so every helper below picks the column by table name before building its SQL.
constexpr const char* kTables[] = {"playdata",      "playvariable", "objectdata", "accessorydata",
                                   "animationdata", "sounddata",    "effectdata", "waitingcommand"};

// Stands in for the scenario engine: writes a few rows of its own tables
// tagged with a marker, and records what a load asks of it.
class TestParticipant : public IO::IPlayStateParticipant {
public:
    // Writes two waitingcommand rows in one transaction, with orders 0 and 1 and times 0 and 100,
    // both tagged with the marker. Any failed prepare, bind or execute makes the lambda return
    // false, which is what a failing step looks like to the save manager.
    bool SaveDelayedCommands(SQLite::Connection& connection, int id) override
    {
        return SQLite::WriteInTransaction(connection, "waitingcommand", [&] {
            for (int order = 0; order < 2; ++order) {
                // A new statement is prepared for each row, so no reset or rebind of a used
                // statement is needed.
                auto insert = connection.Prepare(
                    "INSERT INTO waitingcommand (playdata_id, commandorder, time, name) VALUES (?, ?, ?, ?)");
                if (!insert || !insert->BindInt(1, id) || !insert->BindInt(2, order) ||
                    !insert->BindInt(3, 100 * order) || !insert->BindText(4, marker) || !insert->Execute())
                    return false;
            }
            return true;
        });
    }
    // Writes one marked row into each of objectdata, accessorydata, animationdata and effectdata
    // in one transaction. The failing-step test makes this step fail with a trigger on
    // animationdata, the third insert, so the two rows already written in the step must be undone
    // with it.
    bool SaveObjects(SQLite::Connection& connection, int id) override
    {
        return SQLite::WriteInTransaction(connection, "objects", [&] {
            for (const char* sql : {"INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (?, 1, 'bg', ?)",
                                    "INSERT INTO accessorydata (playdata_id, jumpfile) VALUES (?, ?)",
                                    "INSERT INTO animationdata (playdata_id, layer, name) VALUES (?, 1, ?)",
                                    "INSERT INTO effectdata (playdata_id, classname) VALUES (?, ?)"}) {
                auto insert = connection.Prepare(sql);
                if (!insert || !insert->BindInt(1, id) || !insert->BindText(2, marker) || !insert->Execute())
                    return false;
            }
            return true;
        });
    }
    // Whatever is returned here ends up in the textboxname column of the saved playdata row.
    std::string GetCurrentTextBoxName() const override { return textBox; }
    // The load hooks only record their names (and the id where one is given), so a test can
    // compare the exact order of calls a load makes.
    void PrepareLoad() override { calls.push_back("prepare"); }
    void ClearObjects() override { calls.push_back("clear"); }
    void LoadDelayedCommands(SQLite::Connection&, int id) override { calls.push_back("commands " + std::to_string(id)); }
    void LoadObjects(SQLite::Connection&, int id) override { calls.push_back("objects " + std::to_string(id)); }
    void LoadEffects(SQLite::Connection&, int id) override { calls.push_back("effects " + std::to_string(id)); }
    bool ResumeFromPlayData() override
    {
        calls.push_back("resume");
        return true;
    }
    void ClearBacklog() override { calls.push_back("backlog"); }

    // Defaults to "old"; tests switch it to "new" before saving again, so a DumpState string shows
    // at once whether rows from the earlier save survived.
    std::string marker = "old";
    std::string textBox = "main";
    std::vector<std::string> calls;
};

// The save manager is given only the save folder. The tests still read its effects through the
// settings, preference, variables and play data made here, so all of these exist before it is
// built.
class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saveFolder = folder.Path() / "save";
        std::filesystem::create_directories(saveFolder);
        files = std::make_unique<IO::FileManager>(Testing::GameDir().string());
        settings = std::make_unique<Setting::SettingManager>();
        // 8 by 6 matches the pictures WriteCapture encodes and the size the blank thumbnail is
        // checked against.
        settings->System.Save.ThumnailSize = {8, 6};
        // Only "day" is added as a variable below (value 4), so a save writes day 4 and route 0,
        // which gives day * 10 + route = 40.
        settings->System.DayFlagName = "day";
        settings->System.RouteFlagName = "route";
        IO::DataBaseManager::Config config;
        config.gameFolder = Testing::GameDir().string();
        config.saveFolder = saveFolder.string() + "/";
        databases = std::make_unique<IO::DataBaseManager>(config);
        databases->OpenSaveDataBase();
        databases->OpenHistoryDataBase();
        // An ASSERT in SetUp ends the test here if the save file cannot be written, instead of
        // letting every save fail later.
        ASSERT_TRUE(databases->IsSaveWritable());
        preference = std::make_unique<Variable::Preference>();
        variables = std::make_unique<Variable::VariableManager>();
        // "flag" is 9 at save time; the round-trip test changes it to 1 and expects the load to
        // bring back 9.
        variables->GetValues().Add("day", 4);
        variables->GetValues().Add("flag", 9);
        playData = std::make_unique<Variable::PlayData>();
        playData->scriptFile = "start.txt";
        playData->scriptLine = 12;
        // The folder is passed with a trailing separator; thumbnail paths are built as this folder
        // plus a file name, as the thumbnail-name test shows.
        saves = std::make_unique<IO::SaveManager>(saveFolder.string() + "/");
        saves->SetParticipant(&participant);
    }
    // The save manager is reset before the sound manager. The remaining members go afterwards in
    // reverse declaration order.
    void TearDown() override
    {
        saves.reset();
        sounds.reset();
    }

    // A sound manager on the demo's sounds, with a music piece playing.
    void StartSounds()
    {
        sounds = std::make_unique<Audio::SoundManager>();
        Audio::SoundManager::Options options;
        // A manual clock means the sound manager's time only moves when told to, so the sound
        // state a save writes does not depend on timing.
        options.clock = Audio::SoundManager::ClockMode::Manual;
        sounds->Initialize(options);
        // bgm_daily is loaded and played looped; its name is what the save and load tests look for
        // in sounddata and after a load.
        ASSERT_TRUE(sounds->Load("bgm_daily", Audio::Bgm, false, false));
        sounds->Play("bgm_daily", true);
    }

    SQLite::Connection& Save() { return databases->GetSaveDataBase(); }
    SQLite::Connection& History() { return databases->GetHistoryDataBase(); }
    // The one file the save database lives in. DumpState, IdsOnDisk and the writer's own
    // connections all open it by this path.
    std::filesystem::path SavePath() const { return saveFolder / "savedata.qved"; }

    // Every row of one id in the eight tables, read from the file on a fresh
    // read-write connection (which rolls back what a killed writer left).
    std::string DumpState(int id) const
    {
        SQLite::Connection check;
        if (!check.Open(SavePath().string()))
            return "<error>";
        // Builds one line per table: "table:", then each row's columns joined by "|" and closed
        // with ";". Comparing two such strings compares all eight tables for the id at once.
        std::string text;
        for (const char* table : kTables) {
            const std::string column = table == std::string("playdata") ? "id" : "playdata_id";
            auto statement = check.Prepare(std::string("SELECT * FROM ") + table + " WHERE " + column + " = " +
                                           std::to_string(id) + " ORDER BY rowid");
            if (statement == nullptr)
                return "<error>";
            text += std::string(table) + ":";
            while (statement->Step()) {
                for (int c = 0; c < statement->GetColumnCount(); ++c)
                    // The save date changes with the clock; the rest must not.
                    text += (c == 4 && table == std::string("playdata") ? "*" : statement->GetColumnText(c)) + "|";
                text += ";";
            }
            text += "\n";
        }
        return text;
    }

    std::string Thumbnail(int id) const { return Testing::ReadFile(saves->GetThumbnailPath(id)); }
    // Encodes an 8 by 6 picture of one colour as a 32-bit PNG and puts it in place as the pending
    // capture. Different colours give different bytes, so a test can tell the old thumbnail from
    // the new.
    void WriteCapture(uint32_t colour)
    {
        std::string png;
        const std::vector<uint32_t> pixels(8 * 6, colour);
        ASSERT_TRUE(Platform::ImageCodec::EncodePng(pixels.data(), 8, 6, 32, png));
        std::string error;
        ASSERT_TRUE(Platform::ReplaceFile(saves->GetCapturePath(), png, error)) << error;
    }

    Testing::TempDir folder;
    std::filesystem::path saveFolder;
    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<IO::DataBaseManager> databases;
    std::unique_ptr<Variable::Preference> preference;
    std::unique_ptr<Variable::VariableManager> variables;
    std::unique_ptr<Variable::PlayData> playData;
    std::unique_ptr<Audio::SoundManager> sounds;
    std::unique_ptr<IO::SaveManager> saves;
    TestParticipant participant;
};

// Checks the save database keeps a rollback journal in delete mode and synchronous set to 2. The
// state then lives in the one file that other connections, and a killed child's successor, open
// and roll back.
TEST_F(SaveManagerTest, SaveDatabaseKeepsItsJournalAndFullSync)
{
    auto mode = Save().Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode != nullptr && mode->Step());
    EXPECT_EQ(mode->GetColumnText(0), "delete");
    EXPECT_EQ(Testing::QueryInt(Save(), "PRAGMA synchronous"), 2); // FULL
}

// Ids below 0 and from 201 up to 499 are refused and logged without writing a row. Both ends of
// the save file's range, 0 and 200, are accepted.
TEST_F(SaveManagerTest, RefusesIdsOutsideTheTable)
{
    Testing::LogCapture log;
    for (int id : {-1, 201, 350, 499}) {
        EXPECT_FALSE(saves->SaveToSlot(id)) << id;
        EXPECT_TRUE(log.Contains("save id refused(" + std::to_string(id) + ")")) << id;
    }
    EXPECT_EQ(Testing::QueryInt(Save(), "SELECT count(*) FROM playdata"), 0);
    EXPECT_TRUE(saves->SaveToSlot(0));
    EXPECT_TRUE(saves->SaveToSlot(200));
}

// 102 quick saves from a fresh preference take ids 100 through 200 and then wrap to 100. The row
// for 100 is replaced, which leaves 101 rows. lastquicksaveid then holds 101, the id after the one
// last used.
TEST_F(SaveManagerTest, QuickSavesGoRoundTheRing)
{
    std::vector<int> ids;
    for (int i = 0; i < 102; ++i) {
        // The static call reads the next ring id from the saved bookkeeping; the save to that id
        // is what moves it on.
        const int id = IO::SaveManager::GetQuickSaveId();
        ids.push_back(id);
        ASSERT_TRUE(saves->SaveToSlot(id)) << id;
    }
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(ids[static_cast<size_t>(i)], 100 + i);
    EXPECT_EQ(ids[101], 100);
    EXPECT_EQ(preference->lastquicksaveid, 101);
    EXPECT_EQ(Testing::QueryInt(Save(), "SELECT count(*) FROM playdata"), 101);
    // Quick saves without a capture keep no picture.
    EXPECT_FALSE(Platform::FileExists(saves->GetThumbnailPath(100)));
}

// Ids below 100 set lastsaveid and leave the quick-save field alone. Ring ids set lastquicksaveid
// to the next ring id: 150 gives 151, 199 gives 200, and 200 wraps to 100. Saving 3 afterwards
// keeps the 100.
TEST_F(SaveManagerTest, BookkeepingFollowsTheKindOfId)
{
    struct Case {
        int id;
        int lastSave;
        int lastQuick;
    };
    preference->lastquicksaveid = 0;
    for (const Case& c : {Case{7, 7, 0}, Case{150, 7, 151}, Case{199, 7, 200}, Case{200, 7, 100}, Case{3, 3, 100}}) {
        ASSERT_TRUE(saves->SaveToSlot(c.id));
        EXPECT_EQ(preference->lastsaveid, c.lastSave) << c.id;
        EXPECT_EQ(preference->lastquicksaveid, c.lastQuick) << c.id;
    }
}

// Only 0 and values from 100 through 200 survive a read. 7, 201, 500 and -3 all read as 0, and the
// log mentions the field only in the cases where the stored value was replaced.
TEST_F(SaveManagerTest, LastQuickSaveIdOutsideTheRingIsReadAsNone)
{
    for (const auto& [stored, read] : std::vector<std::pair<int, int>>{{0, 0}, {100, 100}, {200, 200}, {7, 0},
                                                                       {201, 0}, {500, 0}, {-3, 0}}) {
        ASSERT_TRUE(Save().Execute("UPDATE systemdata SET lastquicksaveid = " + std::to_string(stored)));
        Testing::LogCapture log;
        ASSERT_TRUE(preference->Deserialize(Save()));
        EXPECT_EQ(preference->lastquicksaveid, read) << stored;
        EXPECT_EQ(log.Contains("lastquicksaveid"), stored != read) << stored;
    }
}

// Slot 7 is saved twice around a save of slot 8, the second time with the "new" marker. No "old"
// text left for 7 shows the delete step cleared every table for the id. Exactly two waitingcommand
// rows show the new rows did not pile up on the old ones. An unchanged slot 8 shows the delete
// touched only id 7.
TEST_F(SaveManagerTest, SaveReplacesEveryRowOfTheId)
{
    StartSounds();
    WriteCapture(0xFF112233u);
    ASSERT_TRUE(saves->SaveToSlot(7));
    ASSERT_TRUE(saves->SaveToSlot(8));
    const std::string other = DumpState(8);
    participant.marker = "new";
    ASSERT_TRUE(saves->SaveToSlot(7));
    const std::string state = DumpState(7);
    EXPECT_EQ(state.find("old"), std::string::npos) << state;
    EXPECT_NE(state.find("new"), std::string::npos);
    EXPECT_NE(state.find("bgm_daily"), std::string::npos);
    EXPECT_EQ(Testing::QueryInt(Save(), "SELECT count(*) FROM waitingcommand WHERE playdata_id = 7"), 2);
    EXPECT_EQ(DumpState(8), other);
    // With a capture present, the slot's thumbnail is a byte-for-byte copy of the capture file.
    EXPECT_EQ(Thumbnail(7), Testing::ReadFile(saves->GetCapturePath()));
    // The day column comes from the play variable the settings name; the
    // route names none and stays 0; the text box comes from the scenario.
    EXPECT_EQ(Testing::QueryInt(Save(), "SELECT day * 10 + route FROM playdata WHERE id = 7"), 40);
    // "main" is the participant's default text box name, stored at save time.
    auto name = Save().Prepare("SELECT textboxname FROM playdata WHERE id = 7");
    ASSERT_TRUE(name != nullptr && name->Step());
    EXPECT_EQ(name->GetColumnText(0), "main");
}

// Over an existing slot, each step fails in turn: the slot keeps its rows,
// its thumbnail and the bookkeeping, and the log names the step.
TEST_F(SaveManagerTest, AFailingStepLeavesThePreviousSave)
{
    StartSounds();
    struct Case {
        const char* step;
        std::string sql; // makes the step fail
    };
    // A BEFORE INSERT trigger that raises ABORT makes that table's insert statement fail inside
    // the save's transaction, as a write error would.
    const auto failInsert = [](const std::string& table) {
        return "CREATE TRIGGER fail BEFORE INSERT ON " + table + " BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
    };
    // Each case pairs the step name the log must show with the SQL that breaks it. The objectdata
    // step is broken through animationdata, which the participant writes in that same step. An
    // empty SQL means the thumbnail step is broken through the file system instead.
    const Case cases[] = {
        {"delete", "CREATE TRIGGER fail BEFORE DELETE ON effectdata BEGIN SELECT RAISE(ABORT, 'damaged'); END;"},
        {"waitingcommand", failInsert("waitingcommand")},
        {"playdata", failInsert("playdata")},
        {"playvariable", failInsert("playvariable")},
        {"sounddata", failInsert("sounddata")},
        {"objectdata", failInsert("animationdata")},
        {"thumbnail", ""},
    };
    WriteCapture(0xFF445566u);
    ASSERT_TRUE(saves->SaveToSlot(7));
    // The bookkeeping is set to values no save of slot 7 would produce, so any update by a failed
    // save shows up in the checks below.
    preference->lastsaveid = 3;
    preference->lastquicksaveid = 120;
    const std::string before = DumpState(7);
    const std::string picture = Thumbnail(7);
    ASSERT_FALSE(picture.empty());
    // A new capture and marker make any part of a failed save that got through visible in the rows
    // or the thumbnail.
    WriteCapture(0xFF778899u);
    participant.marker = "new";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        if (!c.sql.empty()) {
            // The trigger is always named "fail" and is dropped at the end of each round, so
            // exactly one step is broken at a time.
            ASSERT_TRUE(Save().Execute(c.sql));
        } else {
            // The capture file is moved aside and a directory takes its path, so reading the
            // capture fails. The round's end puts the file back.
            std::filesystem::rename(saves->GetCapturePath(), saveFolder / "capture.bak");
            std::filesystem::create_directory(saves->GetCapturePath()); // cannot be read
        }
        Testing::LogCapture log;
        EXPECT_FALSE(saves->SaveToSlot(7));
        EXPECT_TRUE(log.Contains(std::string("save failed at ") + c.step + "(7)")) << log.All();
        EXPECT_EQ(DumpState(7), before);
        EXPECT_EQ(Thumbnail(7), picture);
        EXPECT_EQ(preference->lastsaveid, 3);
        EXPECT_EQ(preference->lastquicksaveid, 120);
        if (!c.sql.empty()) {
            ASSERT_TRUE(Save().Execute("DROP TRIGGER fail;"));
        } else {
            std::filesystem::remove(saves->GetCapturePath());
            std::filesystem::rename(saveFolder / "capture.bak", saves->GetCapturePath());
        }
    }
    // No pending picture is left behind, and the next save goes through.
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        EXPECT_EQ(entry.path().filename().string().rfind(".thumbnail-save.", 0), std::string::npos);
    // With every trigger dropped and the capture restored, the same save now succeeds and changes
    // the stored state.
    EXPECT_TRUE(saves->SaveToSlot(7));
    EXPECT_NE(DumpState(7), before);
}

// A directory with a child at the thumbnail's path makes the final rename fail after the rows are
// committed. The call returns false and logs the rename, yet the first save's "old" rows stay and
// lastsaveid is already 7.
TEST_F(SaveManagerTest, ARenameThatFailsAfterTheCommitKeepsTheNewRowsAndSaysSo)
{
    WriteCapture(0xFF445566u);
    std::filesystem::create_directories(saves->GetThumbnailPath(7) + "/occupied");
    Testing::LogCapture log;
    EXPECT_FALSE(saves->SaveToSlot(7));
    EXPECT_TRUE(log.Contains("save failed at rename(7)"));
    EXPECT_NE(DumpState(7).find("old"), std::string::npos);
    EXPECT_EQ(preference->lastsaveid, 7);
}

// A player slot with no capture gets a generated PNG of the configured 8 by 6 size, is logged as
// blank, and counts as existing.
TEST_F(SaveManagerTest, APlayerSlotWithoutCaptureGetsABlankThumbnail)
{
    Testing::LogCapture log;
    ASSERT_TRUE(saves->SaveToSlot(5));
    EXPECT_TRUE(log.Contains("blank thumbnail(5)"));
    const std::string png = Thumbnail(5);
    Platform::ImageCodec::Info info;
    ASSERT_TRUE(Platform::ImageCodec::Probe(png.data(), png.size(), info));
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 6);
    EXPECT_TRUE(saves->Exists(5, Save()));
}

// A child process saves over an existing slot and is killed at each step:
// the file holds the whole old state before the commit and the whole new one
// after it, and the thumbnail is one of the two complete pictures.
TEST_F(SaveManagerTest, AKilledSaveLeavesTheOldStateOrTheNew)
{
    using Step = IO::SaveManager::SaveStep;
    // The first save, with one colour, gives the old state and picture. The second capture, in
    // another colour, is what a finished save would install.
    WriteCapture(0xFF445566u);
    ASSERT_TRUE(saves->SaveToSlot(7));
    const std::string oldState = DumpState(7);
    const std::string oldPicture = Thumbnail(7);
    WriteCapture(0xFF778899u);
    const std::string newPicture = Testing::ReadFile(saves->GetCapturePath());
    // Commit is in the list and still expects the old state, so the hook for a step runs before
    // that step takes effect. Only Rename, which comes after the commit, must show the new rows.
    for (Step step : {Step::Thumbnail, Step::Delete, Step::DelayedCommands, Step::PlayData, Step::Variables,
                      Step::Sounds, Step::Objects, Step::Commit, Step::Rename}) {
        SCOPED_TRACE(IO::SaveManager::StepName(step));
        // The pipe tells the parent exactly when the child has reached the step. The kill then
        // lands with the child paused at that point rather than at some random moment.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The forked child has copies of the fixture's managers and connections. It leaves with
        // _exit, so no destructors or test framework teardown run in it.
        if (child == 0) {
            ::close(ready[0]);
            participant.marker = "new";
            saves->SetStepHook([&](Step reached) {
                if (reached != step)
                    return;
                const char byte = 1;
                (void)!::write(ready[1], &byte, 1);
                for (;;)
                    ::pause();
            });
            saves->SaveToSlot(7);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        // A read of 0 bytes means the child ended without reaching the step, which fails the check
        // instead of hanging.
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // WIFSIGNALED confirms the child died by the signal and did not finish the save and exit.
        EXPECT_TRUE(WIFSIGNALED(status));

        const std::string state = DumpState(7);
        if (step == Step::Rename) {
            EXPECT_NE(state.find("new"), std::string::npos) << state;
            EXPECT_EQ(state.find("old"), std::string::npos) << state;
        } else {
            EXPECT_EQ(state, oldState);
        }
        const std::string picture = Thumbnail(7);
        // Whichever step the kill hit, the thumbnail must be one complete picture, never a partial
        // write.
        EXPECT_TRUE(picture == oldPicture || picture == newPicture);
        // What the killed save left pending is cleared by the next start.
        saves.reset();
        // The new manager is built on the same folder and gets the participant again, as a
        // restarted game would.
        saves = std::make_unique<IO::SaveManager>(saveFolder.string() + "/");
        saves->SetParticipant(&participant);
        for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
            EXPECT_EQ(entry.path().filename().string().rfind(".thumbnail-save.", 0), std::string::npos);
    }
}

// Exists follows only the playdata row; a thumbnail file without a row does not count.
// HasThumbnail follows only the file. Ids of 500 and up are checked against the history database.
TEST_F(SaveManagerTest, ExistsOnlyAnswers)
{
    struct Case {
        int id;
        bool row;
        bool thumbnail;
        bool exists;
    };
    const Case cases[] = {
        {3, true, true, true},    {3, true, false, true},   {3, false, true, false}, {3, false, false, false},
        {150, true, false, true}, {150, false, true, false}, {600, true, false, true}, {600, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " row " << c.row << " thumbnail " << c.thumbnail);
        // Ids of 500 and up belong to the history database, so both the setup and the check use
        // that connection for them.
        SQLite::Connection& db = c.id >= 500 ? History() : Save();
        // Each case starts by deleting the id's rows and thumbnail, so earlier cases leave nothing
        // behind.
        ASSERT_TRUE(saves->DeletePlayData(db, c.id));
        std::filesystem::remove(saves->GetThumbnailPath(c.id));
        if (c.row) {
            ASSERT_TRUE(db.Execute("INSERT INTO playdata (id) VALUES (" + std::to_string(c.id) + ")"));
        }
        if (c.thumbnail)
            folder.Write("save/" + std::filesystem::path(saves->GetThumbnailPath(c.id)).filename().string(), "png");
        EXPECT_EQ(saves->Exists(c.id, db), c.exists);
        EXPECT_EQ(saves->HasThumbnail(c.id), c.thumbnail);
        EXPECT_EQ(Testing::QueryInt(db, "SELECT count(*) FROM playdata WHERE id = " + std::to_string(c.id)),
                  c.row ? 1 : 0);
        EXPECT_EQ(Platform::FileExists(saves->GetThumbnailPath(c.id)), c.thumbnail);
    }
}

TEST_F(SaveManagerTest, ThumbnailNamesComeFromTheIdAlone)
{
    const std::string base = saveFolder.string() + "/";
    // The name is the id as two lowercase hex digits plus ".qvei": 99 gives 63, 100 gives 64, 200
    // gives c8. A negative id gives an empty path.
    EXPECT_EQ(saves->GetThumbnailPath(0), base + "00.qvei");
    EXPECT_EQ(saves->GetThumbnailPath(99), base + "63.qvei");
    EXPECT_EQ(saves->GetThumbnailPath(100), base + "64.qvei");
    EXPECT_EQ(saves->GetThumbnailPath(200), base + "c8.qvei");
    EXPECT_EQ(saves->GetThumbnailPath(-1), "");
}

TEST_F(SaveManagerTest, DeletingTheQuickSavesKeepsTheRestAndIsAllOrNothing)
{
    // One bare row per table for ids at both ends of the ring (100, 200), inside it (150), just
    // outside it (99, 201), in the player slots (0) and in the history range (600).
    for (int id : {0, 99, 100, 150, 200, 201, 600}) {
        for (const char* table : kTables) {
            const std::string column = table == std::string("playdata") ? "id" : "playdata_id";
            ASSERT_TRUE(Save().Execute(std::string("INSERT INTO ") + table + " (" + column + ") VALUES (" +
                                       std::to_string(id) + ")"));
        }
    }
    const auto count = [&] { return Testing::QueryInt(Save(), "SELECT count(*) FROM sounddata"); };
    // A missing table: nothing at all is deleted.
    ASSERT_TRUE(Save().Execute("ALTER TABLE waitingcommand RENAME TO waitingcommand_away;"));
    Testing::LogCapture log;
    EXPECT_FALSE(saves->DeleteQuickSaves(Save()));
    EXPECT_TRUE(log.Contains("delete playdata error("));
    EXPECT_EQ(count(), 7);
    ASSERT_TRUE(Save().Execute("ALTER TABLE waitingcommand_away RENAME TO waitingcommand;"));

    // Only ids 100 through 200 go, in every table; 0, 99, 201 and 600 remain.
    EXPECT_TRUE(saves->DeleteQuickSaves(Save()));
    for (const char* table : kTables) {
        const std::string column = table == std::string("playdata") ? "id" : "playdata_id";
        auto ids = Save().Prepare(std::string("SELECT group_concat(") + column + ") FROM (SELECT " + column +
                                  " FROM " + table + " ORDER BY 1)");
        ASSERT_TRUE(ids != nullptr && ids->Step());
        EXPECT_EQ(ids->GetColumnText(0), "0,99,201,600") << table;
    }
}

// Once the ring is deleted, deleting it again before a quick save is written
// touches nothing: a writer holding the file for a commit (the system data's)
// does not hold the title's frame. A quick save brings the deletion back.
TEST_F(SaveManagerTest, TheQuickSaveRingIsDeletedOnlyWhenOneMayBeThere)
{
    const auto rows = [&](int id) {
        return Testing::QueryInt(Save(), "SELECT count(*) FROM playdata WHERE id = " + std::to_string(id));
    };
    ASSERT_TRUE(saves->SaveToSlot(100));
    ASSERT_TRUE(saves->DeleteQuickSaves(Save()));
    EXPECT_EQ(rows(100), 0);

    // A second connection takes an exclusive lock on the file. A deletion that wrote anything
    // would meet that lock, so a true result shows nothing was written.
    SQLite::Connection writer;
    ASSERT_TRUE(writer.Open(SavePath().string()));
    ASSERT_TRUE(writer.Execute("BEGIN EXCLUSIVE;"));
    EXPECT_TRUE(saves->DeleteQuickSaves(Save()));
    ASSERT_TRUE(writer.Execute("ROLLBACK;"));

    // A new quick save makes the ring possibly non-empty again, and the next deletion removes it.
    ASSERT_TRUE(saves->SaveToSlot(150));
    EXPECT_EQ(rows(150), 1);
    EXPECT_TRUE(saves->DeleteQuickSaves(Save()));
    EXPECT_EQ(rows(150), 0);
}

// The save manager beside the system data's writer, as the game runs them:
// the title's deletion of the ring goes to the writer's thread. The thread
// can be held at a piece of work of the test's own, so that the deletion
// waits behind it until the test lets it go.
class SaveManagerWithWriter : public SaveManagerTest {
protected:
    // The held job is released before Stop, so the writer's thread is not left waiting on a
    // promise nobody will set. The base TearDown then resets the save and sound managers.
    void TearDown() override
    {
        Release();
        if (writer != nullptr)
            writer->Stop();
        SaveManagerTest::TearDown();
    }
    void StartWriter()
    {
        writer = std::make_unique<IO::SystemDataWriter>();
        ASSERT_TRUE(writer->Start(SavePath().string()));
        saves->SetWriter(writer.get());
    }
    // A promise can be set only once, so each Hold makes a new one. The posted job waits on its
    // shared future and keeps the writer's thread busy until Release.
    void Hold()
    {
        release = std::promise<void>();
        holding = true;
        writer->Post([held = release.get_future().share()](SQLite::Connection&) {
            held.wait();
            return true;
        });
    }
    void Release()
    {
        // The holding flag makes Release a no-op when nothing is held, since setting the same
        // promise twice would throw.
        if (holding)
            release.set_value();
        holding = false;
    }
    // A row of the id in each of the eight tables.
    void AddRows(int id)
    {
        for (const char* table : kTables) {
            const std::string column = table == std::string("playdata") ? "id" : "playdata_id";
            ASSERT_TRUE(Save().Execute(std::string("INSERT INTO ") + table + " (" + column + ") VALUES (" +
                                       std::to_string(id) + ")"));
        }
    }
    // The ids a table holds on disk, in order.
    std::string IdsOnDisk(const char* table, const char* where = "1") const
    {
        const std::string column = table == std::string("playdata") ? "id" : "playdata_id";
        return Testing::DumpFile(SavePath(), std::string("SELECT group_concat(") + column + ") FROM (SELECT " +
                                                 column + " FROM " + table + " WHERE " + where + " ORDER BY 1)");
    }
    std::string RingOnDisk() const { return IdsOnDisk("playdata", "id BETWEEN 100 AND 200"); }

    std::unique_ptr<IO::SystemDataWriter> writer;
    std::promise<void> release;
    bool holding = false;
};

// The caller hands the deletion over and goes on; the writer's thread
// deletes the ring from every table and nothing else.
TEST_F(SaveManagerWithWriter, TheRingIsDeletedOnTheWritersThread)
{
    StartWriter();
    for (int id : {0, 99, 100, 150, 200, 201, 600})
        AddRows(id);
    Hold();
    // The deletion is handed to the held writer and returns true at once. The ring is still on
    // disk, so the caller's connection deleted nothing.
    EXPECT_TRUE(saves->DeleteQuickSaves(Save()));
    EXPECT_EQ(RingOnDisk(), "100,150,200|\n") << "deleted on the caller's connection";
    Release();
    // Flush waits until the released writer has run the deletion, so the check below sees its
    // result.
    writer->Flush();
    for (const char* table : kTables)
        EXPECT_EQ(IdsOnDisk(table), "0,99,201,600|\n") << table;
}

// Whatever reads or writes the ring while the deletion still waits at the
// writer sees the ring deleted, and what it writes stays after the writer
// comes to the deletion.
TEST_F(SaveManagerWithWriter, TheRingsReadersComeAfterAPendingDeletion)
{
    StartWriter();
    // Each reader runs while a deletion waits behind the held job. ringAfter is the ring once that
    // deletion has run: a quick save to 100 survives it, while a look-up or load of 150 changes
    // nothing.
    const struct {
        const char* name;
        std::function<void()> act;
        const char* ringAfter;
    } readers[] = {
        {"a quick save", [this] { EXPECT_TRUE(saves->SaveToSlot(100)); }, "100|\n"},
        {"the look for a quick save", [this] { EXPECT_FALSE(saves->Exists(150, Save())); }, "|\n"},
        {"a quick load",
         [this] {
             // The load fails before any participant hook runs, so no scenario state is torn down
             // for a slot that is about to go.
             EXPECT_FALSE(saves->LoadSlot(150));
             EXPECT_TRUE(participant.calls.empty());
         },
         "|\n"},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        participant.calls.clear();
        // Saving 150 first gives each round a ring row for the deletion to remove.
        ASSERT_TRUE(saves->SaveToSlot(150)); // the last run's
        Hold();
        ASSERT_TRUE(saves->DeleteQuickSaves(Save()));
        reader.act();
        Release();
        writer->Flush();
        EXPECT_EQ(RingOnDisk(), reader.ringAfter);
    }
}

// A deletion that fails on the writer's thread (its writes meet a full
// disk) leaves the ring to the next deletion: the next title's, through the
// writer again, or the shutdown's, after the writer stopped.
TEST_F(SaveManagerWithWriter, AFailedDeletionIsTriedAgainByTheNext)
{
    Testing::FullDisk disk;
    StartWriter();
    // Posting a job and waiting on its result records the writer's thread id, so the full disk can
    // be set for that thread alone.
    std::thread::id writerThread;
    writer->Post([&](SQLite::Connection&) {
        writerThread = std::this_thread::get_id();
        return true;
    }).wait();
    const struct {
        const char* name;
        std::function<void()> next;
    } nexts[] = {
        {"the next title",
         [&] {
             EXPECT_TRUE(saves->DeleteQuickSaves(Save()));
             writer->Flush();
         }},
        {"the shutdown",
         [&] {
             // The shutdown case stops the writer and detaches it, so this deletion runs on the
             // caller's connection. It comes second because it leaves no writer for a later round.
             writer->Stop();
             saves->SetWriter(nullptr);
             EXPECT_TRUE(saves->DeleteQuickSaves(Save()));
         }},
    };
    for (const auto& next : nexts) {
        SCOPED_TRACE(next.name);
        EXPECT_TRUE(saves->SaveToSlot(150));
        Testing::LogCapture log;
        // Only the writer's thread sees a full disk. The deletion is still accepted, but the ring
        // row 150 stays on disk.
        disk.SetFullFor(writerThread);
        EXPECT_TRUE(saves->DeleteQuickSaves(Save()));
        writer->Flush();
        EXPECT_EQ(RingOnDisk(), "150|\n");
        // A default-constructed thread id matches no thread, so the disk is no longer full for
        // anyone.
        disk.SetFullFor(std::thread::id());
        next.next();
        EXPECT_EQ(RingOnDisk(), "|\n");
        EXPECT_TRUE(log.Contains("quick saves not deleted")) << log.All();
    }
}

// History pages take ids from 500 up in the history database and never touch the save file.
TEST_F(SaveManagerTest, ReturnPointsAreNumberedByPage)
{
    ASSERT_TRUE(saves->SaveHistory());
    ASSERT_TRUE(saves->SaveHistory());
    auto ids = History().Prepare("SELECT group_concat(id) FROM (SELECT id FROM playdata ORDER BY id)");
    ASSERT_TRUE(ids != nullptr && ids->Step());
    EXPECT_EQ(ids->GetColumnText(0), "500,501");
    // The statement is released before the history database is written again below.
    ids.reset();
    // The history is not the save file.
    EXPECT_EQ(Testing::QueryInt(Save(), "SELECT count(*) FROM playdata"), 0);

    // A failed page keeps its number; the next page is 503.
    ASSERT_TRUE(History().Execute(
        "CREATE TRIGGER fail BEFORE INSERT ON playvariable BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    EXPECT_FALSE(saves->SaveHistory());
    ASSERT_TRUE(History().Execute("DROP TRIGGER fail;"));
    EXPECT_TRUE(saves->SaveHistory());
    EXPECT_EQ(Testing::QueryInt(History(), "SELECT max(id) FROM playdata"), 503);
    EXPECT_EQ(Testing::QueryInt(History(), "SELECT count(*) FROM playdata WHERE id = 502"), 0);

    ASSERT_TRUE(saves->SaveToSlot(4));
    // Loading a slot clears the history, and numbering starts again at 500.
    ASSERT_TRUE(saves->LoadSlot(4));
    EXPECT_EQ(Testing::QueryInt(History(), "SELECT count(*) FROM playdata"), 0);
    ASSERT_TRUE(saves->SaveHistory());
    EXPECT_EQ(Testing::QueryInt(History(), "SELECT group_concat(id) FROM playdata"), 500);
}

TEST_F(SaveManagerTest, RoundTripRestoresTheStateInOrder)
{
    StartSounds();
    // Edge values, a negative number, 1 << 30, a non-ASCII family name and set flags, check that
    // each column round-trips without loss.
    playData->reservedA = -7;
    playData->reservedB = 1 << 30;
    playData->reservedC = 3;
    playData->reservedD = 4;
    playData->familyName = "山田";
    playData->jumpLock = 1;
    playData->ifResult = 1;
    ASSERT_TRUE(saves->SaveToSlot(9));

    // The game moves on: other values, another sound.
    playData->Reset();
    variables->SetValue("flag", 1);
    ASSERT_TRUE(sounds->Load("bgm_night", Audio::Bgm, false, false));
    sounds->Play("bgm_night", true);
    ASSERT_TRUE(sounds->Load("S_se_011", Audio::Se, false, false));
    participant.calls.clear();

    ASSERT_TRUE(saves->LoadSlot(9));
    // The load clears the backlog first, then prepares, clears objects, loads commands, objects
    // and effects for the id, and resumes last.
    EXPECT_EQ(participant.calls, (std::vector<std::string>{"backlog", "prepare", "clear", "commands 9", "objects 9",
                                                          "effects 9", "resume"}));
    EXPECT_EQ(playData->scriptFile, "start.txt");
    EXPECT_EQ(playData->scriptLine, 12);
    EXPECT_EQ(playData->reservedA, -7);
    EXPECT_EQ(playData->reservedB, 1 << 30);
    EXPECT_EQ(playData->reservedC, 3);
    EXPECT_EQ(playData->reservedD, 4);
    EXPECT_EQ(playData->familyName, "山田");
    EXPECT_EQ(playData->jumpLock, 1);
    EXPECT_EQ(playData->ifResult, 1);
    EXPECT_EQ(playData->stringValues[Variable::PlayData::kTextBoxName], "main");
    EXPECT_EQ(variables->GetValue("flag"), 9);
    // The sounds of the moment are gone; the saved music is back.
    EXPECT_TRUE(sounds->Exists("bgm_daily"));
    EXPECT_FALSE(sounds->Exists("bgm_night"));
    EXPECT_FALSE(sounds->Exists("S_se_011"));

    // Saved again, the reserved integers carry over unchanged.
    ASSERT_TRUE(saves->SaveToSlot(10));
    EXPECT_EQ(Testing::QueryInt(Save(), "SELECT reservea FROM playdata WHERE id = 10"), -7);
    EXPECT_EQ(Testing::QueryInt(Save(), "SELECT reserveb FROM playdata WHERE id = 10"), 1 << 30);
}

TEST_F(SaveManagerTest, LoadingAnIdWithoutARowChangesNothing)
{
    StartSounds();
    ASSERT_TRUE(saves->SaveHistory());
    playData->scriptLine = 33;
    participant.calls.clear();
    Testing::LogCapture log;
    // Neither load path finds a row for 42. Nothing is torn down: no hook runs, the music plays
    // on, the script line stays 33, and the history keeps its page and next id 501. A successful
    // load would clear both.
    EXPECT_FALSE(saves->LoadSlot(42));
    EXPECT_FALSE(saves->Load(42, Save()));
    EXPECT_TRUE(log.Contains("no playdata(42)"));
    EXPECT_TRUE(participant.calls.empty());
    EXPECT_TRUE(sounds->Exists("bgm_daily"));
    EXPECT_EQ(playData->scriptLine, 33);
    EXPECT_EQ(Testing::QueryInt(History(), "SELECT count(*) FROM playdata"), 1);
    EXPECT_EQ(saves->GetNextHistoryId(), 501);
}

TEST_F(SaveManagerTest, CaptureMakesTransparentBlackAndTheConfiguredSize)
{
    const int width = 64, height = 48;
    // The left half is opaque black and the right half opaque blue. Shrinking 64 to 16 is a factor
    // of 4, so output columns 0 to 7 come from the black half.
    Platform::RasterTexture frame(width, height, Platform::PixelFormat::A8R8G8B8, 0, Platform::Pool::Managed, {});
    Platform::LockedRect locked;
    ASSERT_EQ(frame.LockRect(locked), Platform::GfxResult::Ok);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<uint32_t*>(locked.bits)[y * locked.pitch / 4 + x] = x < width / 2 ? 0xFF000000u : 0xFF2080C0u;
    frame.UnlockRect();
    settings->System.Save.ThumnailSize = {16, 10};

    ASSERT_TRUE(saves->StoreCapture(frame));
    const std::string png = Testing::ReadFile(saves->GetCapturePath());
    Platform::ImageCodec::Info info;
    ASSERT_TRUE(Platform::ImageCodec::Probe(png.data(), png.size(), info));
    ASSERT_EQ(info.width, 16);
    ASSERT_EQ(info.height, 10);
    Platform::RasterTexture decoded(16, 10, Platform::PixelFormat::A8R8G8B8, 0, Platform::Pool::Managed, {});
    ASSERT_TRUE(Platform::ImageCodec::Decode(png.data(), png.size(), decoded));
    ASSERT_EQ(decoded.LockRect(locked, nullptr, Platform::RasterTexture::LockReadOnly), Platform::GfxResult::Ok);
    for (int y = 0; y < 10; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(row[x], x < 8 ? 0x00000000u : 0xFF2080C0u) << x << "," << y;
    }
    decoded.UnlockRect();

    // A size the settings should never give: no capture, the old one stays.
    for (const Setting::SettingSize size : {Setting::SettingSize{0, 10}, Setting::SettingSize{16, -1},
                                            Setting::SettingSize{4097, 10}}) {
        settings->System.Save.ThumnailSize = size;
        Testing::LogCapture log;
        EXPECT_FALSE(saves->StoreCapture(frame));
        EXPECT_TRUE(log.Contains("settings error: thumbnail size"));
        EXPECT_EQ(Testing::ReadFile(saves->GetCapturePath()), png);
    }
}

TEST(PlayDataTest, SaveDatesRoundTripAndBadOnesFail)
{
    // tm_mon counts from 0, so 2 is March. tm_isdst -1 lets mktime decide daylight saving for that
    // local time.
    std::tm local{};
    local.tm_year = 2014 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 9;
    local.tm_hour = 8;
    local.tm_min = 5;
    local.tm_isdst = -1;
    const std::time_t march = std::mktime(&local);
    // The date is local time as twelve digits, year, month, day, hour and minute: 9 March 2014
    // 08:05 gives 201403090805.
    EXPECT_EQ(Variable::PlayData::MakeSaveDate(march), "201403090805");
    EXPECT_EQ(Variable::PlayData::ParseSaveDate("201403090805"), march);
    const std::string now = Variable::PlayData::MakeSaveDate();
    ASSERT_EQ(now.size(), 12u);
    ASSERT_TRUE(Variable::PlayData::ParseSaveDate(now).has_value());
    EXPECT_EQ(Variable::PlayData::MakeSaveDate(*Variable::PlayData::ParseSaveDate(now)), now);

    // 31 February is taken to 3 March.
    const auto february = Variable::PlayData::ParseSaveDate("201402311200");
    ASSERT_TRUE(february.has_value());
    EXPECT_EQ(Variable::PlayData::MakeSaveDate(*february), "201403031200");
    // Refused: year 1899, month 00 or 13, day 00 or 32, hour 24, minute 60, an empty string,
    // letters, and too few digits.
    for (const char* bad : {"189912311200", "201400101200", "201413101200", "201405001200", "201405321200",
                            "201405172400", "201405171960", "", "abc", "2014"})
        EXPECT_FALSE(Variable::PlayData::ParseSaveDate(bad).has_value()) << bad;
}

TEST_F(SaveManagerTest, PlayDataReadsNothingFromARowItCannotTrust)
{
    playData->scriptLine = 5;
    // Without a row the call fails and leaves the current values unchanged.
    EXPECT_FALSE(playData->Deserialize(Save(), 77)); // no row
    EXPECT_EQ(playData->scriptLine, 5);

    // Names that would reach outside the game's folders are dropped.
    ASSERT_TRUE(Save().Execute("INSERT INTO playdata (id, scriptfile, eventgraphic, scriptline) VALUES "
                               "(79, '../../etc/passwd', '/abs/cg.png', 8)"));
    {
        Testing::LogCapture log;
        EXPECT_TRUE(playData->Deserialize(Save(), 79));
        EXPECT_TRUE(log.Contains("playdata script file refused(79)"));
        EXPECT_TRUE(log.Contains("playdata event picture refused(79)"));
        EXPECT_EQ(playData->scriptFile, "");
        EXPECT_EQ(playData->eventGraphic, "");
        EXPECT_EQ(playData->scriptLine, 8);
        playData->scriptLine = 5;
    }

    ASSERT_TRUE(Save().Execute("INSERT INTO playdata (id, scriptline) VALUES (78, 40);"
                               "ALTER TABLE playdata DROP COLUMN textboxname;"));
    Testing::LogCapture log;
    EXPECT_FALSE(playData->Deserialize(Save(), 78));
    EXPECT_TRUE(log.Contains("16 columns"));
    EXPECT_EQ(playData->scriptLine, 5);
    // Nor can a load start from it.
    EXPECT_FALSE(saves->Load(78, Save()));
    EXPECT_TRUE(participant.calls.empty());
}

TEST_F(SaveManagerTest, TextBoxNameIsTheScenariosOrEmpty)
{
    participant.textBox = "sub";
    ASSERT_TRUE(saves->SaveToSlot(1));
    // Without a participant there is no text box to ask, so slot 2 is saved with an empty name.
    saves->SetParticipant(nullptr);
    ASSERT_TRUE(saves->SaveToSlot(2));
    auto names = Save().Prepare("SELECT group_concat(textboxname, ',') FROM (SELECT textboxname FROM playdata "
                                "WHERE id IN (1, 2) ORDER BY id)");
    ASSERT_TRUE(names != nullptr && names->Step());
    // group_concat skips NULLs, so the trailing comma shows slot 2 holds an empty string, not
    // NULL.
    EXPECT_EQ(names->GetColumnText(0), "sub,");
}

} // namespace
