#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "data/DataBaseManager.h"
#include "data/InvertedStorage.h"
#include "data/SaveDataBaseCheck.h"
#include "platform/AtomicFile.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A save database with enough rows to span many pages, so that cutting the
// file short loses pages the schema still points at.
std::string BigSave(const Testing::TempDir& dir)
{
    const fs::path path = dir.Path() / "big.qved";
    dir.Write("big.qved", Testing::ReadFile(Testing::GameDir() / "savedata.qved"));
    SQLite::Connection connection;
    if (!connection.Open(path.string()) ||
        !connection.Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO alreadyreaddata SELECT printf('script%04d', i / 100), i, 1 FROM n;"))
        return {};
    connection.Close();
    return Testing::ReadFile(path);
}

// Slot 001's character as two rows of "objectdata", then one byte of the
// page of the index on their slot damaged: the second key's serial type 8
// (the constant 0) becomes 9 (the constant 1), so the index files row 2
// under slot 002. SQLite's quick check finds nothing; a save into slot 002
// would delete slot 001's row 2 through that index.
std::string DamagedIndexSave(const Testing::TempDir& dir)
{
    const fs::path path = dir.Write("index.qved", Testing::ReadFile(Testing::GameDir() / "savedata.qved"));
    long long pageSize = 0;
    long long root = 0;
    {
        SQLite::Connection connection;
        if (!connection.Open(path.string()) ||
            !connection.Execute("INSERT INTO playdata (id) VALUES (0);"
                                "INSERT INTO objectdata (id, playdata_id, name) VALUES (1, 0, 'a'), (2, 0, 'b');"))
            return {};
    }
    pageSize = Testing::QueryFileInt(path, "PRAGMA page_size");
    root = Testing::QueryFileInt(path, "SELECT rootpage FROM sqlite_master WHERE name = 'objectdata_playdata'");
    std::string bytes = Testing::ReadFile(path);
    // A leaf index page (type 10) whose second cell pointer leads to the
    // cell: payload size, record header size, then the key's serial type.
    const size_t page = static_cast<size_t>((root - 1) * pageSize);
    if (root < 2 || bytes.size() < page + static_cast<size_t>(pageSize) || bytes[page] != 0x0A)
        return {};
    const size_t cell = page + (static_cast<unsigned char>(bytes[page + 10]) << 8 |
                                static_cast<unsigned char>(bytes[page + 11]));
    if (bytes[cell + 1] != 3 || bytes[cell + 2] != 8)
        return {};
    bytes[cell + 2] = 9;
    dir.Write("index.qved", bytes);
    if (Testing::DumpFile(path, "PRAGMA quick_check") != "ok|\n")
        return {};
    return bytes;
}

// What a crash in the middle of a save leaves: the save's transaction
// killed once SQLite has written some of its pages to the file, so that the
// file is whole only after the journal beside it is rolled back, as a
// connection that may write does at its first read. The file's bytes, its
// journal's, and the file's bytes before the save began.
struct KilledSave {
    std::string file;
    std::string journal;
    std::string before;
};

KilledSave KilledInsideASave(const Testing::TempDir& dir, const std::string& before)
{
    const fs::path path = dir.Write("killed.qved", before);
    if (!Testing::KillWriterAt(path,
                               "DELETE FROM alreadyreaddata WHERE scriptline % 2 = 0;"
                               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                               "INSERT INTO alreadyreaddata SELECT printf('killed%04d', i / 100), i, 1 FROM n;",
                               0))
        return {};
    return {Testing::ReadFile(path), Testing::ReadFile(dir.Path() / "killed.qved-journal"), before};
}

class DataBaseBadInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.Write("game/gamedata.qved", Testing::ReadFile(Testing::GameDir() / "gamedata.qved"));
        m_dir.Write("game/savedata.qved", Testing::ReadFile(Testing::GameDir() / "savedata.qved"));
        fs::create_directories(m_dir.Path() / "save");
    }

    IO::DataBaseManager::Config Config(bool gameCrypt = false, bool saveCrypt = false) const
    {
        return {(m_dir.Path() / "game").string(), (m_dir.Path() / "save").string(), gameCrypt, saveCrypt};
    }

    // The start's look at the save file on a thread of its own, handed to
    // the manager at once: the open does not wait for it to end first.
    static void LookAhead(IO::DataBaseManager& manager, std::optional<IO::SaveDataBaseCheck>& check,
                          const fs::path& file)
    {
        check.emplace(file.string());
        manager.SetAheadCheck(&*check);
    }

    std::set<std::string> SaveFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.Path() / "save"))
            names.insert(entry.path().filename().string());
        return names;
    }

    Testing::TempDir m_dir;
};

} // namespace

TEST_F(DataBaseBadInputTest, BrokenSaveFileIsReportedAndKeptAnEmptyOneReplaced)
{
    const std::string whole = BigSave(m_dir);
    ASSERT_GT(whole.size(), 40000u);
    const std::string damagedIndex = DamagedIndexSave(m_dir);
    ASSERT_FALSE(damagedIndex.empty()) << "the index page was not where it was expected";
    const std::string withoutTable = [&] {
        const fs::path path = Testing::MakeDataBaseFile(m_dir.Path() / "partial.qved",
                                                        "CREATE TABLE playdata (id INTEGER PRIMARY KEY);");
        return Testing::ReadFile(path);
    }();

    // Made first, while the test runs no thread: the writer is forked.
    const KilledSave killed = KilledInsideASave(m_dir, whole);
    ASSERT_GT(killed.journal.size(), 512u) << "the killed save left no journal";
    ASSERT_FALSE(killed.file == whole) << "the killed save wrote no page to the file";

    // A database of no table that is not empty: a page of its own.
    const std::string noTables = [&] {
        const fs::path path = Testing::MakeDataBaseFile(m_dir.Path() / "none.qved", "PRAGMA user_version = 7;");
        return Testing::ReadFile(path);
    }();
    ASSERT_GT(noTables.size(), 0u);
    const std::string saveTemplate = Testing::ReadFile(m_dir.Path() / "game/savedata.qved");

    const struct {
        const char* name;
        std::string bytes;
        bool opens;
        const char* message;  // empty: the open logs nothing of the save database
        std::string journal = {};  // left beside the file; empty: none
        std::string after = {};    // the file once the manager closed it; empty: the bytes as written
    } cases[] = {
        {"garbage", std::string(4096, 'x'), false, "file is not a database"},
        {"foreign header", "SQLite format 3" + std::string(4081, '\xff'), false, "open save db error"},
        // No bytes, no save: the template in its place, and the journal of
        // whatever stood there before is not rolled back into it.
        {"empty file", "", true, "save db was empty", killed.journal, saveTemplate},
        {"truncated", whole.substr(0, whole.size() / 2), false, "database disk image is malformed"},
        {"damaged page", whole.substr(0, 3 * 4096) + std::string(4096, '\x5a') + whole.substr(4 * 4096), false,
         "save db check error"},
        // A database, but no save database: nothing could be saved in it.
        {"no tables", noTables, false, "the file holds none of the tables of a save database"},
        {"missing table", withoutTable, false,
         "the file lacks the tables playvariable, objectdata, accessorydata, animationdata, sounddata, effectdata, "
         "waitingcommand, systemdata, charactervoicedata, systemvariable, keyvalue, alreadyreaddata of a save "
         "database"},
        {"damaged index", damagedIndex, false, "row 2 missing from index objectdata_playdata"},
        // Whole once rolled back: opened for writing, the rows as they were
        // before the killed save, no box.
        {"hot journal", killed.file, true, "", killed.journal, killed.before},
    };
    // The start looks at the file ahead, on a thread beside the device, and
    // opens it once the device is up, whether or not the look is over (on a
    // busy machine it may still be rolling the journal back); the open alone
    // looks at it the same way.
    for (const auto& c : cases)
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (ahead ? ", checked ahead" : ""));
        const fs::path savePath = m_dir.Write("save/savedata.qved", c.bytes);
        if (!c.journal.empty())
            m_dir.Write("save/savedata.qved-journal", c.journal);
        Testing::LogCapture log;
        {
            IO::DataBaseManager manager(Config());
            std::optional<IO::SaveDataBaseCheck> check;
            if (ahead)
                LookAhead(manager, check, savePath);
            manager.OpenGameDataBase();
            manager.OpenSaveDataBase();
            manager.OpenHistoryDataBase();
            EXPECT_EQ(manager.WasSaveDataBaseCreated(), c.bytes.empty());
            EXPECT_EQ(manager.GetSaveDataBase().IsOpen(), c.opens);
            EXPECT_TRUE(manager.GetGameDataBase().IsOpen());
            // A file that fails its check is never written: it is left closed
            // and named to the player like one that does not open.
            EXPECT_EQ(manager.IsSaveWritable(), c.opens);
            EXPECT_EQ(manager.GetSaveOpenError().empty(), c.opens);
            // Every file refused here is damaged, and only such a file is
            // the player told to move aside.
            EXPECT_EQ(manager.IsSaveDamaged(), !c.opens);
            EXPECT_EQ(manager.GetSaveOpenErrorMessage().find("別の場所へ移して") != std::string::npos, !c.opens);
            if (!c.opens) {
                EXPECT_TRUE(log.Contains("open save db error")) << log.All();
                EXPECT_TRUE(log.Contains("backup error.")) << log.All();
            }
        }
        if (*c.message != '\0') {
            EXPECT_TRUE(log.Contains(c.message)) << log.All();
        } else {
            EXPECT_FALSE(log.Contains("save db")) << log.All();
        }
        // The player's file, broken or not, is exactly as it was, or as it
        // was before the save a crash cut short; an empty one the template.
        EXPECT_TRUE(Testing::ReadFile(savePath) == (c.after.empty() ? c.bytes : c.after));
        EXPECT_EQ(SaveFiles(), std::set<std::string>{"savedata.qved"});
    }
}

// A crash's journal beside a file or in a folder the player cannot write:
// nothing may write either (rolling the journal back would change the
// file's bytes, and then the start would refuse the folder anyway), and the
// player is told which file or folder cannot be written. Run as a user the
// permissions hold for: root writes what it likes, so as root the start is
// played in a child that becomes another user first.
TEST_F(DataBaseBadInputTest, AReadOnlySaveFileOrFolderWithACrashsJournalIsNamedAndNeverWritten)
{
    const KilledSave killed = KilledInsideASave(m_dir, BigSave(m_dir));
    ASSERT_GT(killed.journal.size(), 512u) << "the killed save left no journal";
    const fs::path save = m_dir.Path() / "save";
    const fs::path file = save / "savedata.qved";
    const fs::path journal = save / "savedata.qved-journal";
    const struct {
        const char* name;
        fs::perms folder;
        fs::perms file;
        const char* told;  // in the box of the file or in the folder's reason
    } cases[] = {
        {"read-only file", fs::perms::owner_all, fs::perms::owner_read,
         "セーブデータに書き込めません。このファイルに書き込めるようにしてから再度起動してください。\nFile:"},
        {"read-only folder", fs::perms::owner_read | fs::perms::owner_exec, fs::perms::owner_read | fs::perms::owner_write,
         "Permission denied"},
    };
    for (const auto& c : cases)
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (ahead ? ", checked ahead" : ""));
        fs::permissions(save, fs::perms::owner_all);
        m_dir.Write("save/savedata.qved", killed.file);
        m_dir.Write("save/savedata.qved-journal", killed.journal);
        fs::permissions(file, c.file);
        fs::permissions(save, c.folder);
        // What the start found, as one line: writable, the file's box, the
        // folder's reason.
        const auto start = [&] {
            IO::DataBaseManager manager(Config());
            std::optional<IO::SaveDataBaseCheck> check;
            if (ahead)
                LookAhead(manager, check, file);
            manager.OpenSaveDataBase();
            return std::to_string(manager.IsSaveWritable()) + "|" + manager.GetSaveOpenErrorMessage() + "|" +
                   manager.GetSaveFolderError();
        };
        const std::string found = Testing::AsAnotherUser(m_dir.Path(), start);
        EXPECT_EQ(found.rfind("0|", 0), 0u) << found;
        EXPECT_NE(found.find(c.told), std::string::npos) << found;
        if (c.folder == fs::perms::owner_all) {
            EXPECT_NE(found.find("File:" + file.string()), std::string::npos) << found;
        } else {
            EXPECT_TRUE(found.ends_with("||Permission denied")) << found;
        }
        fs::permissions(save, fs::perms::owner_all);
        EXPECT_TRUE(Testing::ReadFile(file) == killed.file) << "the file was written";
        EXPECT_TRUE(Testing::ReadFile(journal) == killed.journal) << "the journal was rolled back";
        EXPECT_EQ(SaveFiles(), (std::set<std::string>{"savedata.qved", "savedata.qved-journal"}));
    }
}

TEST_F(DataBaseBadInputTest, BrokenOrMissingGameDataBaseIsReported)
{
    const std::string gameData = Testing::ReadFile(m_dir.Path() / "game/gamedata.qved");
    const std::string withoutParry = [&] {
        const fs::path path = m_dir.Path() / "noparry.qved";
        fs::copy_file(m_dir.Path() / "game/gamedata.qved", path);
        SQLite::Connection connection;
        connection.Open(path.string());
        connection.Execute("DROP TABLE parry_se;");
        connection.Close();
        return Testing::ReadFile(path);
    }();

    const struct {
        const char* name;
        const char* file;  // written into the game folder; nullptr: none
        std::string bytes;
        bool crypt;
        bool opens;
        const char* message;
    } cases[] = {
        {"plain missing", nullptr, "", false, false, "unable to open database file"},
        {"plain garbage", "gamedata.qved", std::string(2048, 'g'), false, false, "file is not a database"},
        {"plain missing table", "gamedata.qved", withoutParry, false, true, "game db table missing(parry_se)"},
        {"inverted missing", nullptr, "", true, false, "read game db error"},
        {"inverted not inverted", "gd.dat", gameData, true, false, "file is not a database"},
        {"inverted truncated header", "gd.dat", std::string(20, '\0'), true, false, "file is not a database"},
        {"inverted empty", "gd.dat", "", true, false, "file is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_dir.Path() / "game/gamedata.qved");
        fs::remove(m_dir.Path() / "game/gd.dat");
        if (c.file != nullptr)
            m_dir.Write(std::string("game/") + c.file, c.bytes);
        Testing::LogCapture log;
        IO::DataBaseManager manager(Config(c.crypt));
        manager.OpenGameDataBase();
        EXPECT_EQ(manager.GetGameDataBase().IsOpen(), c.opens);
        if (!c.opens) {
            EXPECT_TRUE(log.Contains("open game db error")) << log.All();
        }
        EXPECT_TRUE(log.Contains(c.message)) << log.All();
        // Never created, never changed.
        EXPECT_EQ(fs::exists(m_dir.Path() / "game/gamedata.qved"), c.file != nullptr && !c.crypt);
        if (c.file != nullptr) {
            EXPECT_TRUE(Testing::ReadFile(m_dir.Path() / "game" / c.file) == c.bytes);
        }
    }
}

TEST_F(DataBaseBadInputTest, MissingOrBrokenTemplatePublishesNothing)
{
    const struct {
        const char* name;
        const char* bytes;  // nullptr: no template at all
        const char* message;
    } cases[] = {
        {"missing", nullptr, "create save db error"},
        {"not a database", "just some text, not a database", "template is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_dir.Path() / "game/savedata.qved");
        if (c.bytes != nullptr)
            m_dir.Write("game/savedata.qved", c.bytes);
        Testing::LogCapture log;
        IO::DataBaseManager manager(Config());
        manager.OpenSaveDataBase();
        EXPECT_FALSE(manager.WasSaveDataBaseCreated());
        EXPECT_FALSE(manager.GetSaveDataBase().IsOpen());
        EXPECT_TRUE(log.Contains(c.message)) << log.All();
        EXPECT_TRUE(log.Contains("open save db error")) << log.All();
        // No empty database is left behind, so the next start is still a
        // first run and tries again.
        EXPECT_TRUE(SaveFiles().empty());
    }
}

TEST(AtomicFile, PublishNeverReplacesAndLeavesNoTemporaryFile)
{
    Testing::TempDir dir;
    const std::string path = (dir.Path() / "savedata.qved").string();
    std::string error;
    EXPECT_EQ(Platform::PublishFile(path, "first", error), Platform::PublishResult::Published);
    EXPECT_EQ(Platform::PublishFile(path, "second", error), Platform::PublishResult::AlreadyExists);
    EXPECT_TRUE(Testing::ReadFile(path) == "first");
    // A dangling link occupies the name as well.
    fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "link.qved");
    EXPECT_EQ(Platform::PublishFile((dir.Path() / "link.qved").string(), "x", error),
              Platform::PublishResult::AlreadyExists);
    EXPECT_FALSE(fs::exists(dir.Path() / "nowhere"));

    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path()))
        ++count;
    EXPECT_EQ(count, 2u);

    // What a crash between writing and linking leaves is cleared by the next
    // publish; other files are not.
    dir.Write(".sd.dat.a1B2c3", "half");
    dir.Write(".sd.dat.keep", "other");
    EXPECT_EQ(Platform::PublishFile((dir.Path() / "sd.dat").string(), "whole", error),
              Platform::PublishResult::Published);
    EXPECT_FALSE(fs::exists(dir.Path() / ".sd.dat.a1B2c3"));
    EXPECT_TRUE(fs::exists(dir.Path() / ".sd.dat.keep"));
    EXPECT_TRUE(Testing::ReadFile(dir.Path() / "sd.dat") == "whole");

    error.clear();
    EXPECT_EQ(Platform::PublishFile((dir.Path() / "missing/savedata.qved").string(), "x", error),
              Platform::PublishResult::Failed);
    EXPECT_FALSE(error.empty());
}
