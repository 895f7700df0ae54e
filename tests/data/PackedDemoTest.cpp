/*
 * Checks the packed copy of the demo game against the loose game folder it was built from.
 * PackedFileManager is initialized on the packed copy's Resource folder, and every loose resource
 * is looked up in it and compared byte for byte. StdioFileMediator is opened in two modes to read
 * the same text lines from each form. SettingManager must load the packed copy's settings with the
 * pack setting at 2.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/FileLoader.h"
#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/SettingManager.h"
#include "data/StdioFileMediator.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The packed copy sits beside the loose game folder, as a sibling named game-packed.
fs::path PackedGameDir() { return Testing::GameDir().parent_path() / "game-packed"; }

// The packed copy of the demo serves every resource of the loose game folder
// byte for byte, under any case of the path below "Resource"; movies stay
// loose files beside the archives, the same bytes.
TEST(PackedDemoTest, ArchivesServeEveryLooseResource)
{
    IO::FileManager files(PackedGameDir().string());
    IO::PackedFileManager packed;
    packed.Initialize(files.GetPath(IO::FolderKind::Resource));
    ASSERT_GE(packed.ArchiveCount(), 1u);

    const fs::path loose = Testing::GameDir() / "Resource";
    size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(loose)) {
        const fs::path relative = fs::relative(entry.path(), loose);
        // Files directly under Resource have no first folder to name an archive, so only nested
        // files are compared.
        if (!entry.is_regular_file() || relative.parent_path().empty())
            continue;
        if (*relative.begin() == "Movie") {
            EXPECT_EQ(Testing::ReadFile(PackedGameDir() / "Resource" / relative), Testing::ReadFile(entry.path()))
                << relative;
            continue;
        }
        // Only ASCII letters are raised, so "Texture/ui/a.png" becomes "TEXTURE/UI/A.PNG", while
        // the bytes of non-ASCII names stay as they are.
        std::string upper = relative.generic_string();
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        for (const std::string& name : {relative.generic_string(), upper}) {
            IO::ByteBuffer bytes;
            ASSERT_TRUE(packed.Lookup(files.GetPath(IO::FolderKind::Resource) + name, bytes)) << name;
            const std::string expected = Testing::ReadFile(entry.path());
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << name;
        }
        ++checked;
    }
    // At least two archived files must have been compared, so an empty or misplaced loose folder
    // cannot pass.
    EXPECT_GE(checked, 2u);
}

TEST(PackedDemoTest, ScriptLinesFromTheArchiveMatchTheLooseFile)
{
    IO::FileManager files(PackedGameDir().string());
    IO::PackedFileManager packed;
    packed.Initialize(files.GetPath(IO::FolderKind::Resource));
    const std::string name = "Document\\ReadMe.txt";
    const std::vector<std::string> expected = {
        "Quorvane demo resources",
        "This folder is packed into document.rpd for the packed copy of the game.",
        "last line without a break",
    };
    // Mode 2 opens the name under the packed copy's Resource folder and mode 1 under the loose
    // one; both must give the same lines, including a final line that ends without a break.
    for (std::int32_t mode : {1, 2}) {
        IO::StdioFileMediator mediator;
        const std::string folder =
            mode == 2 ? files.GetPath(IO::FolderKind::Resource) : (Testing::GameDir() / "Resource").string() + "/";
        ASSERT_TRUE(mediator.Open(mode, folder + name)) << mode;
        std::vector<std::string> lines;
        std::string line;
        while (mediator.ReadString(line))
            lines.push_back(line);
        EXPECT_EQ(lines, expected) << mode;
    }
}

TEST(PackedDemoTest, PackedCopyIsSetToReadItsArchives)
{
    // The pack setting must be 2 whether pf.dat stands alone or has a Preference.xml copied beside
    // it.
    for (bool removePlain : {false, true}) {
        Testing::TempDir dir;
        fs::copy_file(PackedGameDir() / "pf.dat", dir.Path() / "pf.dat");
        if (!removePlain)
            fs::copy_file(PackedGameDir() / "Preference.xml", dir.Path() / "Preference.xml");
        Setting::SettingManager settings;
        ASSERT_TRUE(settings.Load(dir.Path())) << settings.GetLoadErrorMessage();
        EXPECT_EQ(settings.System.Pack, 2);
    }
}

} // namespace
