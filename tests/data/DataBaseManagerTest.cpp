/*
 * Tests IO::DataBaseManager against the demo's real game database and save template, copied into a
 * temporary game folder beside an empty save folder. Each test builds a manager from a Config of
 * the two folders and the two encoding flags. It opens the game, save and history databases in
 * that order, then checks the connections, the folders' listings and the files' bytes. A plain
 * first run publishes the template as the player's save, and a later run keeps that save. The game
 * database stays read-only, inverted files leave no decoded copy, and the history lives only in
 * memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "data/InvertedStorage.h"
#include "data/SQLiteTransaction.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Only the names of the folder's direct entries are kept, in a set, so comparisons ignore order
// and leave out the folder's path.
std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A game folder holding the demo's real databases, and an empty save folder.
class DataBaseManagerTest : public ::testing::Test {
protected:
    // Reads the demo files once per test; a failed ASSERT here stops the test body from running,
    // so no test runs against an empty or missing template.
    void SetUp() override
    {
        m_gameData = Testing::ReadFile(Testing::GameDir() / "gamedata.qved");
        m_saveTemplate = Testing::ReadFile(Testing::GameDir() / "savedata.qved");
        ASSERT_GT(m_gameData.size(), 100u) << "the demo databases are built with the game folder";
        ASSERT_GT(m_saveTemplate.size(), 100u);
        fs::create_directories(GameFolder());
        fs::create_directories(SaveFolder());
    }

    fs::path GameFolder() const { return m_dir.Path() / "game"; }
    fs::path SaveFolder() const { return m_dir.Path() / "save"; }

    // The unencoded install under the plain names; the tests of inverted files write gd.dat and
    // sd.dat themselves instead of calling this.
    void InstallPlain()
    {
        m_dir.Write("game/gamedata.qved", m_gameData);
        m_dir.Write("game/savedata.qved", m_saveTemplate);
    }

    // Aggregate order of Config: game folder, save folder, game encoding flag, save encoding flag,
    // as GetConfig's fields read back later.
    IO::DataBaseManager::Config Config(bool gameCrypt = false, bool saveCrypt = false) const
    {
        return {GameFolder().string(), SaveFolder().string(), gameCrypt, saveCrypt};
    }

    // The start-up sequence: game, save, history.
    static void OpenAll(IO::DataBaseManager& manager)
    {
        // The history is opened last, after the save whose tables it copies.
        manager.OpenGameDataBase();
        manager.OpenSaveDataBase();
        manager.OpenHistoryDataBase();
    }

    Testing::TempDir m_dir;
    std::string m_gameData;
    std::string m_saveTemplate;
};

} // namespace

// The first run finds no save file, publishes the template there and opens it writable. The second
// run keeps that file even though the template has changed.
TEST_F(DataBaseManagerTest, FirstRunPublishesTheTemplateAndTheSecondKeepsTheSave)
{
    InstallPlain();
    const fs::path savePath = SaveFolder() / "savedata.qved";
    {
        Testing::LogCapture log;
        IO::DataBaseManager manager(Config());
        EXPECT_EQ(manager.GetSaveDataBasePath(), savePath.string());
        // Checked before any open: the manager's constructor only works out the path and creates
        // nothing.
        EXPECT_FALSE(fs::exists(savePath)) << "absence marks the first run";
        OpenAll(manager);
        EXPECT_TRUE(log.Messages().empty()) << log.All();
        EXPECT_TRUE(manager.WasSaveDataBaseCreated());
        EXPECT_EQ(FilesIn(SaveFolder()), std::set<std::string>{"savedata.qved"}) << "no temporary file is left";
        EXPECT_TRUE(Testing::ReadFile(savePath) == m_saveTemplate);
        // The published save is not left readable by other users.
        EXPECT_EQ((fs::status(savePath).permissions() & fs::perms::others_read), fs::perms::none);

        // Opened read-write: a slot can be saved into it.
        SQLite::Connection& save = manager.GetSaveDataBase();
        EXPECT_FALSE(save.IsReadOnly());
        // The slot's row goes in through a committed transaction, so the file read after the
        // manager's scope already holds it.
        SQLite::Transaction transaction(save);
        EXPECT_TRUE(save.Execute("INSERT INTO playdata (id, scriptfile, savedate) VALUES (3, '序章', '202401020304');"));
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_TRUE(Testing::ReadFile(GameFolder() / "savedata.qved") == m_saveTemplate) << "the template is never written";
    EXPECT_EQ(Testing::QueryFileInt(savePath, "SELECT count(*) FROM playdata WHERE id = 3;"), 1);

    // A changed template does not matter any more: the player's file stays.
    m_dir.Write("game/savedata.qved", Testing::ReadFile(GameFolder() / "gamedata.qved"));
    {
        // The save file now exists, so the template, replaced by the game database's bytes, is
        // never read; the row saved into slot 3 is still there.
        IO::DataBaseManager manager(Config());
        OpenAll(manager);
        EXPECT_FALSE(manager.WasSaveDataBaseCreated());
        EXPECT_EQ(Testing::QueryInt(manager.GetSaveDataBase(), "SELECT count(*) FROM playdata WHERE id = 3;"), 1);
    }
    EXPECT_EQ(Testing::QueryFileInt(savePath, "SELECT count(*) FROM playdata WHERE id = 3;"), 1);
}

// The template's systemdata holds exactly one row of 18 columns, compared column by column with
// the expected integers.
TEST_F(DataBaseManagerTest, TemplateBringsEveryTableAndTheDefaultPreferenceRow)
{
    InstallPlain();
    IO::DataBaseManager manager(Config());
    OpenAll(manager);
    auto row = manager.GetSaveDataBase().Prepare("SELECT * FROM systemdata;");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->Step());
    ASSERT_EQ(row->GetColumnCount(), 18);
    // id, version, lastsaveid, lastquicksaveid, then the player's options.
    const int expected[] = {0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 1, 0, 0, 1, 3, 3, 3, 1};
    for (int column = 0; column < 18; ++column)
        EXPECT_EQ(row->GetColumnInt(column), expected[column]) << "column " << column;
    // A second Step returning false proves the row is the only one.
    EXPECT_FALSE(row->Step());

    auto playdata = manager.GetSaveDataBase().Prepare("SELECT * FROM playdata;");
    ASSERT_NE(playdata, nullptr);
    EXPECT_EQ(playdata->GetColumnCount(), 17) << "playdata is written positionally";
}

// An owner r-x game folder lets no journal be created beside the file, so the game database opens
// read-only and a DELETE fails.
TEST_F(DataBaseManagerTest, GameDataBaseOpensReadOnlyInAReadOnlyInstall)
{
    InstallPlain();
    fs::permissions(GameFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    IO::DataBaseManager manager(Config());
    manager.OpenGameDataBase();
    SQLite::Connection& game = manager.GetGameDataBase();
    ASSERT_TRUE(game.IsOpen());
    EXPECT_TRUE(game.IsReadOnly());
    EXPECT_EQ(Testing::QueryInt(game, "SELECT count(*) FROM bgm WHERE scenename = 'TitleScene';"), 1);
    // Captured so the error logged by the refused DELETE stays inside the test.
    Testing::LogCapture log;
    EXPECT_FALSE(game.Execute("DELETE FROM bgm;"));
    manager.CloseAll();
    // Write permission is given back so the folder's entries can be removed again once the test
    // ends.
    fs::permissions(GameFolder(), fs::perms::owner_all);
    EXPECT_TRUE(Testing::ReadFile(GameFolder() / "gamedata.qved") == m_gameData);
}

// With both flags set, gd.dat and sd.dat are read, the save path becomes sd.dat, and the published
// save holds the template's plain bytes.
TEST_F(DataBaseManagerTest, InvertedFilesAreDecodedInMemoryAndThePublishedSaveIsPlain)
{
    m_dir.Write("game/gd.dat", Testing::Inverted(m_gameData));
    m_dir.Write("game/sd.dat", Testing::Inverted(m_saveTemplate));
    const auto gameFiles = FilesIn(GameFolder());
    // A snapshot taken before the start; afterwards only entries new since then and starting with
    // "Qve" (rfind at 0 is a prefix test) count as left behind.
    const auto tempFiles = FilesIn(fs::temp_directory_path());
    {
        Testing::LogCapture log;
        IO::DataBaseManager manager(Config(true, true));
        EXPECT_EQ(manager.GetSaveDataBasePath(), (SaveFolder() / "sd.dat").string());
        OpenAll(manager);
        EXPECT_TRUE(log.Messages().empty()) << log.All();

        SQLite::Connection& game = manager.GetGameDataBase();
        EXPECT_TRUE(game.IsReadOnly());
        EXPECT_EQ(Testing::QueryInt(game, "SELECT count(*) FROM effect WHERE name = '雨' AND issave = 1;"), 1);
        EXPECT_FALSE(game.Execute("DELETE FROM bgm;"));
        EXPECT_TRUE(manager.WasSaveDataBaseCreated());
    }
    // The game folder gains no file from decoding.
    EXPECT_EQ(FilesIn(GameFolder()), gameFiles);
    EXPECT_EQ(FilesIn(SaveFolder()), std::set<std::string>{"sd.dat"}) << "no .cpt work copy remains";
    EXPECT_TRUE(Testing::ReadFile(SaveFolder() / "sd.dat") == m_saveTemplate);
    // Nothing decoded was written to the shared temporary folder.
    std::set<std::string> added;
    for (const auto& name : FilesIn(fs::temp_directory_path()))
        if (!tempFiles.count(name) && name.rfind("Qve", 0) == 0)
            added.insert(name);
    EXPECT_TRUE(added.empty());
}

// A save from an earlier run with two playdata rows and one system variable. The history must show
// the same rows and table count, and take writes without touching the save.
TEST_F(DataBaseManagerTest, HistoryDataBaseIsAnInMemoryCopyOfTheSave)
{
    InstallPlain();
    // A save from an earlier run, already in the save folder.
    m_dir.Write("save/savedata.qved", m_saveTemplate);
    {
        // Scoped so this connection is gone before the file's bytes are taken as the reference.
        SQLite::Connection earlier;
        ASSERT_TRUE(earlier.Open((SaveFolder() / "savedata.qved").string()));
        ASSERT_TRUE(earlier.Execute("INSERT INTO playdata (id, scriptfile) VALUES (1, 'a'), (100, 'b');"
                                    "INSERT INTO systemvariable VALUES ('クリア', 1);"));
    }
    const std::string saveBytes = Testing::ReadFile(SaveFolder() / "savedata.qved");

    IO::DataBaseManager manager(Config());
    OpenAll(manager);
    SQLite::Connection& history = manager.GetHistoryDataBase();
    ASSERT_TRUE(history.IsOpen());
    EXPECT_EQ(Testing::QueryInt(history, "SELECT count(*) FROM playdata;"), 2);
    EXPECT_EQ(Testing::QueryInt(history, "SELECT value FROM systemvariable WHERE name = 'クリア';"), 1);
    EXPECT_EQ(Testing::QueryInt(history, "SELECT count(*) FROM sqlite_master WHERE type = 'table';"),
              Testing::QueryInt(manager.GetSaveDataBase(), "SELECT count(*) FROM sqlite_master WHERE type = 'table';"));

    // Backlog return points go to memory only.
    EXPECT_TRUE(history.Execute("INSERT INTO playdata (id) VALUES (500);"));
    // Row 500 went only into the history, never into the save connection.
    EXPECT_EQ(Testing::QueryInt(manager.GetSaveDataBase(), "SELECT count(*) FROM playdata WHERE id = 500;"), 0);
    manager.CloseAll();
    // The save file is byte for byte the same after closing, and no journal or other file is left
    // beside it.
    EXPECT_TRUE(Testing::ReadFile(SaveFolder() / "savedata.qved") == saveBytes);
    EXPECT_EQ(FilesIn(SaveFolder()), std::set<std::string>{"savedata.qved"});
}

// A second CloseAll on already closed connections must be harmless.
TEST_F(DataBaseManagerTest, CloseAllClosesEachConnectionOnce)
{
    InstallPlain();
    IO::DataBaseManager manager(Config());
    OpenAll(manager);
    EXPECT_TRUE(manager.GetGameDataBase().IsOpen());
    EXPECT_TRUE(manager.GetSaveDataBase().IsOpen());
    EXPECT_TRUE(manager.GetHistoryDataBase().IsOpen());
    manager.CloseAll();
    EXPECT_FALSE(manager.GetGameDataBase().IsOpen());
    EXPECT_FALSE(manager.GetSaveDataBase().IsOpen());
    EXPECT_FALSE(manager.GetHistoryDataBase().IsOpen());
    manager.CloseAll();
}

// GetInstance is null with no manager, points at the manager while it lives, and is null again
// once it is destroyed.
TEST_F(DataBaseManagerTest, ManagerIsTheServiceInstance)
{
    EXPECT_EQ(IO::DataBaseManager::GetInstance(), nullptr);
    {
        IO::DataBaseManager manager(Config());
        EXPECT_EQ(IO::DataBaseManager::GetInstance(), &manager);
    }
    EXPECT_EQ(IO::DataBaseManager::GetInstance(), nullptr);
}

// A default-built manager takes its folders from the live FileManager and its flags from the live
// SettingManager. With names "Maker", "Game" and 100, the save folder is home/Maker/Game/1.0.
TEST_F(DataBaseManagerTest, StartUpTakesTheFoldersAndFlagsFromTheServices)
{
    m_dir.Write("game/gd.dat", Testing::Inverted(m_gameData));
    m_dir.Write("game/savedata.qved", m_saveTemplate);
    // Copied into a string because the pointer getenv returns may not survive the setenv that
    // follows.
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous != nullptr ? previous : "";
    // Points the per-user data folder into the temporary folder, so the save is published there
    // and not in the real home.
    setenv("XDG_DATA_HOME", (m_dir.Path() / "home").c_str(), 1);
    {
        IO::FileManager files(GameFolder().string());
        files.SetSaveFolderNames(IO::SaveFolderNames{"Maker", "Game", 100, ""});
        Setting::SettingManager settings;
        settings.System.GameDataCrypt = 1;
        settings.System.SaveDataCrypt = 0;

        IO::DataBaseManager manager;
        EXPECT_FALSE(manager.GetConfig().saveDataCrypt);
        EXPECT_TRUE(manager.GetConfig().gameDataCrypt);
        OpenAll(manager);
        EXPECT_TRUE(manager.GetGameDataBase().IsOpen());
        EXPECT_TRUE(manager.WasSaveDataBaseCreated());
        EXPECT_EQ(manager.GetSaveDataBasePath(), files.GetPath(IO::FolderKind::SaveData) + "savedata.qved");
        EXPECT_TRUE(Testing::ReadFile(m_dir.Path() / "home/Maker/Game/1.0/savedata.qved") == m_saveTemplate);
    }
    // Puts the variable back as it was, or removes it, so later tests see the original
    // environment.
    if (previous != nullptr)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
