/*
 * Checks how IO::FileManager turns folder kinds into paths. It covers the fixed folders below the
 * game folder, the executable and temporary folders, and the save folder. The save folder is built
 * from company, product, version and disk names below the user's data folder and created with
 * owner-only permissions. Names, path lengths and existing levels that do not fit are refused. The
 * tests also cover resource lookup with backslashes and case fallback, and the refusal of names
 * that climb out of their folder. ScopedEnv sets one environment variable for a scope, and
 * SaveFolderSetup bundles a temporary folder, XDG_DATA_HOME and a FileManager with default names.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/FileManager.h"
#include "data/SQLiteConnection.h"
#include "data/SettingManager.h"
#include "platform/SystemFolders.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Points XDG_DATA_HOME (and TMPDIR) somewhere for one test and restores them.
class ScopedEnv {
public:
    // Records whether the variable was set, and its old text, before overwriting it. That lets the
    // destructor tell "unset" apart from "set to empty". m_name keeps the pointer rather than a
    // copy, so name must outlive the object; every caller here passes a string literal.
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    // Puts back the old value, or removes the variable if it was not set before. Nested ScopedEnv
    // objects on the same name unwind in reverse order, so the original value is the last one
    // restored.
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

// Defaults to company "Studio", product "Game", version 100 (formatted "1.0") and no disk level.
IO::SaveFolderNames Names(std::string disk = {}, int version = 100)
{
    return {"Studio", "Game", version, std::move(disk)};
}

TEST(FileManagerTest, TableKindsLieBelowTheGameFolderWithOneSlash)
{
    Testing::TempDir dir;
    // Extra slashes are passed on purpose: every expected path has exactly one slash after the
    // game folder.
    IO::FileManager files(dir.Str() + "//");
    const std::string base = dir.Str() + "/";
    // Only kinds whose folder is a fixed text below the game folder are listed. Kind 9 is the save
    // folder, which depends on the environment and is tested separately.
    const struct {
        int kind;
        std::string expected;
    } cases[] = {
        {0, base},
        {1, base + "Module/"},
        {2, base + "Resource/"},
        {3, base + "Resource/Movie/"},
        {4, base + "Resource/Object/"},
        {5, base + "Resource/Scenario/"},
        {6, base + "Resource/Sound/"},
        {7, base + "Resource/Texture/"},
        {11, base + "Resource/Layout/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.GetPath(c.kind), c.expected) << "kind " << c.kind;
}

TEST(FileManagerTest, ExecutableAndTemporaryFolders)
{
    Testing::TempDir dir;
    IO::FileManager files(dir.Str());
    const std::string exe = files.GetPath(IO::FolderKind::Executable);
    // The executable folder is the parent of /proc/self/exe with links resolved, followed by one
    // slash.
    EXPECT_EQ(exe, fs::canonical("/proc/self/exe").parent_path().string() + "/");

    // A TMPDIR with several trailing slashes comes back with exactly one.
    ScopedEnv tmp("TMPDIR", dir.Str() + "///");
    EXPECT_EQ(files.GetPath(IO::FolderKind::Temporary), dir.Str() + "/");
    // A relative TMPDIR is not used, and /tmp/ is returned instead.
    ScopedEnv relative("TMPDIR", "relative/tmp");
    EXPECT_EQ(files.GetPath(IO::FolderKind::Temporary), "/tmp/");
}

TEST(FileManagerTest, KindOutOfRangeThrows)
{
    IO::FileManager files("/nowhere");
    // 11 is the highest kind accepted. Both 12 and -1 throw rather than returning an empty path.
    EXPECT_THROW(files.GetPath(12), std::invalid_argument);
    EXPECT_THROW(files.GetPath(-1), std::invalid_argument);
}

// A file manager whose data folder is `below` the temporary folder.
struct SaveFolderSetup {
    // dir is declared first because data and files are built from its path. env sets XDG_DATA_HOME
    // before any GetPath call needs the data folder.
    explicit SaveFolderSetup(const std::string& below)
        : data(dir.Str() + below), env("XDG_DATA_HOME", data), files(dir.Str())
    {
        files.SetSaveFolderNames(Names());
    }
    Testing::TempDir dir;
    std::string data;
    ScopedEnv env;
    IO::FileManager files;
};

TEST(FileManagerTest, SaveFolderIsCreatedPrivateBelowTheDataFolder)
{
    // The blank in "data home" checks that a path containing a space is used as it is.
    SaveFolderSetup setup("/data home");
    const std::string& data = setup.data;
    IO::FileManager& files = setup.files;

    const std::string save = files.GetPath(IO::FolderKind::SaveData);
    EXPECT_EQ(save, data + "/Studio/Game/1.0/");
    ASSERT_TRUE(fs::is_directory(save));
    struct stat st {};
    ASSERT_EQ(stat(save.c_str(), &st), 0);
    // Only the owner's permission bits are set.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Asking again creates nothing new and gives the same text.
    EXPECT_EQ(files.GetPath(9), save);

    // Version 123 formats as 1.2, and the disk name adds one more level below the version.
    files.SetSaveFolderNames(Names("Disk1", 123));
    EXPECT_EQ(files.GetPath(9), data + "/Studio/Game/1.2/Disk1/");
    EXPECT_TRUE(fs::is_directory(data + "/Studio/Game/1.2/Disk1"));
}

TEST(FileManagerTest, SaveFolderFallsBackToLocalShareForRelativeDataHome)
{
    Testing::TempDir dir;
    ScopedEnv home("HOME", dir.Str());
    ScopedEnv env("XDG_DATA_HOME", "not/absolute");
    IO::FileManager files(dir.Str());
    files.SetSaveFolderNames(Names());
    // A relative XDG_DATA_HOME is ignored, and HOME/.local/share is used in its place.
    EXPECT_EQ(files.GetPath(9), dir.Str() + "/.local/share/Studio/Game/1.0/");
}

TEST(FileManagerTest, VersionText)
{
    const struct {
        int version;
        const char* text;
    } cases[] = {{100, "1.0"}, {110, "1.1"}, {123, "1.2"}, {99, "1.0"}, {0, "0.0"}, {1000, "10.0"}, {-150, "-1.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(IO::FileManager::FormatVersion(c.version), c.text) << c.version;
}

TEST(FileManagerTest, UnusableSaveFolderNamesAreRefused)
{
    Testing::TempDir dir;
    ScopedEnv env("XDG_DATA_HOME", dir.Str());
    IO::FileManager files(dir.Str());
    // Each refused with the setting it comes from and why.
    const struct {
        IO::SaveFolderNames names;
        const char* error;
    } bad[] = {
        {{"", "Game", 100, ""}, "System/CompanyName \"\" is no folder name: it is empty"},
        {{".", "Game", 100, ""}, "System/CompanyName \".\" is no folder name: it names a folder of the path itself"},
        {{"Studio", "..", 100, ""}, "System/ProductName \"..\" is no folder name: it names a folder of the path itself"},
        {{"a/b", "Game", 100, ""}, "System/CompanyName \"a/b\" is no folder name: it holds \"/\""},
        {{"Studio", "G\\x", 100, ""}, "System/ProductName \"G\\x\" is no folder name: it holds \"\\\""},
        {{"Studio", "Game", 100, ".."}, "System/DiskName \"..\" is no folder name: it names a folder of the path itself"},
        {{"Studio", "Game", 100, "../../../escape"},
         "System/DiskName \"../../../escape\" is no folder name: it holds \"/\""},
    };
    for (const auto& c : bad) {
        const IO::SaveFolderNames& names = c.names;
        Testing::LogCapture log;
        files.SetSaveFolderNames(names);
        // A refused name gives an empty path and a log line. FindSaveFolder then reports the same
        // text and sets namesRefused, marking the names themselves as the cause rather than the
        // file system.
        EXPECT_EQ(files.GetPath(9), "") << names.companyName << "|" << names.productName << "|" << names.diskName;
        EXPECT_TRUE(log.Contains(std::string("save folder name refused: ") + c.error)) << log.All();
        const IO::SaveFolderLookup lookup = files.FindSaveFolder();
        EXPECT_TRUE(lookup.namesRefused);
        EXPECT_EQ(lookup.error, c.error);
    }
    // Refusal happens before anything is made, so "a/b" leaves no folder "a" behind.
    EXPECT_FALSE(fs::exists(dir.Path() / "a"));
}

// Names that each pass as a folder name can still make a save folder whose
// files the system or SQLite will not open. They are refused by the settings
// they come from before a folder is made; a save folder just short of the
// limit is made, and its save database opens.
TEST(FileManagerTest, ASaveFolderPathTooLongIsRefusedBeforeAnyFolderIsMade)
{
    Testing::TempDir dir;
    ScopedEnv env("XDG_DATA_HOME", dir.Str());
    IO::FileManager files(dir.Str());
    // The company's and the product's names together `length` bytes long.
    // With `room` bytes the save folder ("<data>/<company>/<product>/1.0/")
    // is as long as the longest database path leaves room for.
    const size_t room = SQLite::Connection::LongestFilePath() - 32 - (dir.Str().size() + 1) - 2 - 4;
    // At least 200 bytes, so that names(room) gives both names a real length.
    ASSERT_GT(room, 200u);
    const auto names = [](size_t length) {
        // Splits length between the two names, with the odd byte going to the product: names(5) is
        // "cc" and "ppp".
        return IO::SaveFolderNames{std::string(length / 2, 'c'), std::string(length - length / 2, 'p'), 100, ""};
    };
    // 255 bytes, the most the per-folder-name check accepts; one byte more is refused.
    const std::string longest(255, 'n');
    // A data folder that leaves the short names no room.
    const std::string deep = std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f');
    const struct {
        const char* name;
        IO::SaveFolderNames names;
        const char* refused;
        // Empty means the data folder is the test folder itself.
        std::string dataBelow = {};  // below the test's folder: the data folder
        // False means the refusal blames the data folder rather than the settings.
        bool byTheSettings = true;
    } cases[] = {
        {"three names of 255 bytes", {longest, longest, 100, longest},
         "System/CompanyName, System/ProductName, the version level (System/Version) and System/DiskName make a "
         "save folder path of "},
        {"one byte past the limit", names(room + 1), "make a save folder path of"},
        {"a name past the file system's", {"Studio", longest + "n", 100, ""},
         "System/ProductName is 256 bytes long in UTF-8 (at most 255 for a folder name here)"},
        // The version level counts with the others and is named.
        {"short names under a long data folder", {"Studio", "Game", 100, "Disk"},
         "the version level (System/Version) 3, System/DiskName 4)", deep, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv data("XDG_DATA_HOME", c.dataBelow.empty() ? dir.Str() : dir.Str() + "/" + c.dataBelow);
        Testing::LogCapture log;
        files.SetSaveFolderNames(c.names);
        const IO::SaveFolderLookup lookup = files.FindSaveFolder();
        EXPECT_EQ(lookup.path, "");
        EXPECT_EQ(lookup.namesRefused, c.byTheSettings);
        EXPECT_NE(lookup.error.find(c.refused), std::string::npos) << lookup.error;
        if (!c.byTheSettings) {
            EXPECT_EQ(lookup.error.rfind("the data folder \"", 0), 0u) << lookup.error;
            EXPECT_NE(lookup.error.find(") is too long: the save folder below it is "), std::string::npos) << lookup.error;
        }
        EXPECT_TRUE(log.Contains(c.refused)) << log.All();
        // A refused case creates nothing at all, not even the company level.
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }

    // The same length that failed at room + 1 succeeds at exactly room.
    files.SetSaveFolderNames(names(room));
    const std::string folder = files.GetPath(9);
    ASSERT_NE(folder, "");
    // The folder made leaves exactly 32 bytes of the longest path for a file name.
    EXPECT_EQ(folder.size() + 32, SQLite::Connection::LongestFilePath());
    const std::string database = folder + "savedata.qved";
    SQLite::Connection connection;
    ASSERT_TRUE(connection.Open(":memory:"));
    // VACUUM INTO writes a database file at the full-length path from an in-memory one. A second
    // connection then opens that file and writes to it.
    ASSERT_TRUE(connection.Execute("CREATE TABLE t (x); VACUUM INTO '" + database + "';"));
    SQLite::Connection save;
    EXPECT_TRUE(save.Open(database)) << save.GetOpenError();
    EXPECT_TRUE(save.Execute("INSERT INTO t VALUES (1);"));
}

// An existing level below the data folder is the game's own only when it is
// a folder of this user's; anything else could let another user read or swap
// the saves. The conditions are built so that they hold for root too.
TEST(FileManagerTest, SaveFolderLevelsThatAreNotTheUsersOwnFoldersAreRefused)
{
    SaveFolderSetup setup("/data");
    const Testing::TempDir& dir = setup.dir;
    const std::string& data = setup.data;
    IO::FileManager& files = setup.files;
    // The first call makes the whole chain. Removing Studio keeps the data folder, so each case
    // below can build its own level there.
    ASSERT_EQ(files.GetPath(9), data + "/Studio/Game/1.0/");
    fs::remove_all(data + "/Studio");

    const struct {
        const char* name;
        std::function<void()> make;
        const char* message;
    } cases[] = {
        {"a file", [&] { dir.Write("data/Studio", "x"); }, "is not a folder"},
        {"a link to a folder",
         [&] {
             fs::create_directories(dir.Path() / "elsewhere/Game");
             // Refused even though the link leads to a real folder that contains Game.
             fs::create_directory_symlink(dir.Path() / "elsewhere", data + "/Studio");
         },
         "is not a folder"},
        {"a path under a file", [&] { fs::create_directories(data + "/Studio"); dir.Write("data/Studio/Game", "x"); },
         "is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        Testing::LogCapture log;
        EXPECT_EQ(files.GetPath(9), "");
        EXPECT_TRUE(log.Contains(c.message)) << log.All();
        // The look-up answers why, with the level it stopped at.
        const IO::SaveFolderLookup lookup = files.FindSaveFolder();
        EXPECT_FALSE(lookup.namesRefused);
        // The error names the level where it stopped, with the data folder path in front.
        EXPECT_NE(lookup.error.find(std::string("not a folder (") + data + "/Studio"), std::string::npos)
            << lookup.error;
        // The data folder is cleared after each case so the next one starts from the same state.
        fs::remove_all(data + "/Studio");
        fs::remove_all(dir.Path() / "elsewhere");
    }

    // The data folder itself is taken as it is, a link included.
    fs::create_directories(dir.Path() / "real");
    // Unlike the levels below it, a linked data folder is accepted, and the path keeps the link's
    // name rather than the target's.
    fs::create_directory_symlink(dir.Path() / "real", dir.Path() / "linked");
    ScopedEnv linked("XDG_DATA_HOME", dir.Str() + "/linked");
    EXPECT_EQ(files.GetPath(9), dir.Str() + "/linked/Studio/Game/1.0/");
}

TEST(FileManagerTest, SaveFolderLevelOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder that belongs to another user";
    SaveFolderSetup setup("");
    fs::create_directories(setup.data + "/Studio");
    // Gives the Studio level to another uid and gid, which only root can do.
    ASSERT_EQ(chown((setup.data + "/Studio").c_str(), 65534, 65534), 0);
    Testing::LogCapture log;
    EXPECT_EQ(setup.files.GetPath(9), "");
    EXPECT_TRUE(log.Contains("belongs to another user")) << log.All();
}

// Without a home folder there is no save folder: never one below a shared
// folder such as /tmp. A user with no account entry is only made by root.
TEST(FileManagerTest, NoHomeFolderGivesNoSaveFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run as a user without an account entry";
    // The identity change happens in a child so that the test process keeps root. The child
    // reports through its exit status: 0 means no save folder, 1 means one was found, and 2 means
    // the setup itself failed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        // This uid must have no account entry. If it has one, the case cannot be set up, and the
        // child exits with 2.
        if (setgid(54321) != 0 || setuid(54321) != 0 || getpwuid(getuid()) != nullptr)
            _exit(2);
        _exit(Platform::UserDataFolder().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the child could not become a user without an account";
}

TEST(FileManagerTest, ResourceLookupFallsBackToAnyCase)
{
    Testing::TempDir dir;
    dir.Write("Resource/Texture/UI/Button.png", "png");
    dir.Write("Resource/Sound/BGM/Title.ogg", "ogg");
    IO::FileManager files(dir.Str());
    const std::string base = dir.Str() + "/";

    EXPECT_EQ(files.FindResource(IO::FolderKind::Texture, "UI\\Button.png"), base + "Resource/Texture/UI/Button.png");
    // The folder and the file both differ in case and no exact path exists, so every level has to
    // be matched ignoring case.
    EXPECT_EQ(files.FindResource(IO::FolderKind::Texture, "ui/BUTTON.PNG"), base + "Resource/Texture/UI/Button.png");
    EXPECT_EQ(files.FindResource(IO::FolderKind::Sound, "bgm\\title.ogg"), base + "Resource/Sound/BGM/Title.ogg");
    EXPECT_EQ(files.FindResource(IO::FolderKind::Texture, "UI/Missing.png"), "");
    // ResolvePath takes a whole path and also matches the Resource level ignoring case.
    EXPECT_EQ(files.ResolvePath(base + "resource\\sound\\bgm\\TITLE.OGG"), base + "Resource/Sound/BGM/Title.ogg");
    // Nothing to match: the normalised name comes back for the caller's message.
    EXPECT_EQ(files.ResolvePath(base + "Resource\\x.png"), base + "Resource/x.png");
}

TEST(FileManagerTest, ExactNameWinsOverOtherCases)
{
    Testing::TempDir dir;
    dir.Write("Resource/Texture/b.png", "lower");
    dir.Write("Resource/Texture/B.png", "upper");
    IO::FileManager files(dir.Str());
    // With both b.png and B.png present, each exact name finds its own file. The case fallback is
    // used only when there is no exact match.
    EXPECT_EQ(Testing::ReadFile(files.FindResource(IO::FolderKind::Texture, "b.png")), "lower");
    EXPECT_EQ(Testing::ReadFile(files.FindResource(IO::FolderKind::Texture, "B.png")), "upper");
}

TEST(FileManagerTest, NamesReachingOutsideTheirFolderAreRefused)
{
    Testing::TempDir dir;
    dir.Write("secret.txt", "secret");
    dir.Write("Resource/Texture/a.png", "a");
    IO::FileManager files(dir.Str());
    // Parent steps with either separator, absolute paths, a drive letter and the empty name all
    // give an empty result and a log line.
    for (const char* name : {"../../secret.txt", "..\\..\\secret.txt", "UI/../../../secret.txt", "/etc/passwd",
                             "\\etc\\passwd", "C:\\x.png", ""}) {
        Testing::LogCapture log;
        EXPECT_EQ(files.FindResource(IO::FolderKind::Texture, name), "") << name;
        EXPECT_TRUE(log.Contains("resource name refused")) << name;
    }
    Testing::LogCapture log;
    // A ".." step is refused even though this path would stay inside the game folder.
    EXPECT_EQ(files.ResolvePath(dir.Str() + "/Resource/../secret.txt"), "");
    EXPECT_TRUE(log.Contains("resource name refused"));
}

TEST(FileManagerTest, NormalizeResourceName)
{
    const struct {
        const char* in;
        const char* out; // nullptr: refused
    } cases[] = {
        {"UI\\Button.png", "UI/Button.png"}, {"a//b/./c", "a/b/c"}, {"BGM\\", "BGM/"},
        {"..", nullptr},                     {"a/../b", nullptr},   {"/a", nullptr},
        {"D:\\Other\\x.png", nullptr},       {"", nullptr},         {"a..b/c", "a..b/c"},
    };
    // Backslashes become slashes, repeated slashes and "." steps are dropped, and a trailing slash
    // stays. Any ".." step, a leading slash, a drive letter or an empty name is refused, while
    // ".." inside a name such as "a..b" is not a step.
    for (const auto& c : cases) {
        std::string out = "unchanged";
        const bool ok = IO::FileManager::NormalizeResourceName(c.in, out);
        EXPECT_EQ(ok, c.out != nullptr) << c.in;
        // On refusal, out keeps its earlier text.
        EXPECT_EQ(out, c.out ? c.out : "unchanged") << c.in;
    }
}

} // namespace

namespace {

TEST(FileManagerTest, SaveFolderNamesComeFromTheSettings)
{
    Testing::TempDir dir;
    ScopedEnv env("XDG_DATA_HOME", dir.Str());
    IO::FileManager files(dir.Str());
    Testing::LogCapture log;
    // Before any names are set, the save folder is empty and the reason is logged.
    EXPECT_EQ(files.GetPath(9), "");
    EXPECT_TRUE(log.Contains("save folder names are not set"));

    // Assigning the System fields of a SettingManager is enough for the same FileManager to build
    // the path; SetSaveFolderNames is never called.
    Setting::SettingManager settings;
    settings.System.CompanyName = "Maker";
    settings.System.ProductName = "Product";
    settings.System.Version = 110;
    settings.System.DiskName = "";
    EXPECT_EQ(files.GetPath(9), dir.Str() + "/Maker/Product/1.1/");
}

} // namespace

namespace {

TEST(FileManagerTest, CaseFallbackSeesFilesAddedLater)
{
    Testing::TempDir dir;
    dir.Write("Resource/Texture/a.png", "a");
    IO::FileManager files(dir.Str());
    // The case fallback sees files added and removed after an earlier lookup: NEW.png is missing,
    // then found once New.png exists, then missing again after its removal.
    EXPECT_EQ(files.FindResource(IO::FolderKind::Texture, "NEW.png"), "");
    dir.Write("Resource/Texture/New.png", "new");
    EXPECT_EQ(Testing::ReadFile(files.FindResource(IO::FolderKind::Texture, "NEW.png")), "new");
    std::filesystem::remove(dir.Path() / "Resource/Texture/New.png");
    EXPECT_EQ(files.FindResource(IO::FolderKind::Texture, "NEW.png"), "");
}

} // namespace
