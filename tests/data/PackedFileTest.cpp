/*
 * Tests the inverted storage helpers, single archives read by PackedFile, and PackedFileManager,
 * which serves a resource path from the archive named after the path's first folder. Archives come
 * from PackedFileWriter or, for malformed cases, from RawArchive. RawArchive lays out the format
 * by hand: a plain little-endian directory size, then a bitwise-inverted directory of an entry
 * count and per-entry name length, name, size and 64-bit offset, then the entry data. Failures are
 * checked through the captured log and through output buffers that must stay untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/InvertedStorage.h"
#include "data/PackedFile.h"
#include "data/PackedFileManager.h"
#include "data/PackedFileWriter.h"
#include "tests/support/TestSupport.h"

namespace {

using Testing::Bytes;
using Testing::Inverted;

std::string Text(const IO::ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Appends v little-endian, low byte first: 0x01020304 becomes the bytes 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

// A raw archive with a hand-made directory, for the broken ones.
struct RawEntry {
    std::string name;
    std::uint32_t size;
    std::uint64_t offset;
    std::uint32_t nameLength = UINT32_MAX; // UINT32_MAX: the name's own length
};
// The count is passed apart from the entries so a directory can claim more entries than it holds.
// The tail is appended after the directory as entry data, and directorySizeDelta moves the stated
// directory size away from the real one.
std::string RawArchive(const std::vector<RawEntry>& entries, std::uint32_t count, std::string tail = {},
                       std::int64_t directorySizeDelta = 0)
{
    std::string directory;
    PutU32(directory, count);
    for (const RawEntry& e : entries) {
        PutU32(directory, e.nameLength == UINT32_MAX ? static_cast<std::uint32_t>(e.name.size()) : e.nameLength);
        directory += e.name;
        PutU32(directory, e.size);
        PutU32(directory, static_cast<std::uint32_t>(e.offset));
        PutU32(directory, static_cast<std::uint32_t>(e.offset >> 32));
    }
    // Only the directory is inverted; the size prefix before it and the tail after it are written
    // as given.
    IO::InvertBytes(directory);
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(static_cast<std::int64_t>(directory.size()) + directorySizeDelta));
    return out + directory + tail;
}

TEST(InvertedStorageTest, InvertingTwiceRestoresEveryLength)
{
    // Lengths 0 to 20 include the empty buffer; one extra byte past each length is a guard that
    // inversion must leave alone.
    for (size_t length = 0; length <= 20; ++length) {
        std::vector<unsigned char> buffer(length + 1);
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = static_cast<unsigned char>(i * 37 + 1);
        const auto original = buffer;
        IO::InvertBuffer(buffer.data(), length);
        for (size_t i = 0; i < length; ++i)
            EXPECT_EQ(buffer[i], static_cast<unsigned char>(~original[i])) << length;
        EXPECT_EQ(buffer[length], original[length]) << "byte after the buffer, length " << length;
        IO::InvertBuffer(buffer.data(), length);
        EXPECT_EQ(buffer, original) << length;
    }
}

TEST(InvertedStorageTest, ReadInvertedFileDecodesInMemory)
{
    Testing::TempDir dir;
    const auto path = dir.Write("pf.dat", Inverted("<?xml version=\"1.0\"?>"));
    std::string out;
    ASSERT_TRUE(IO::ReadInvertedFile(path.string(), out));
    EXPECT_EQ(out, "<?xml version=\"1.0\"?>");
    // Nothing was written beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // A missing file must fail, log the open error and leave the output string as it was.
    Testing::LogCapture log;
    std::string untouched = "x";
    EXPECT_FALSE(IO::ReadInvertedFile((dir.Path() / "missing.dat").string(), untouched));
    EXPECT_EQ(untouched, "x");
    EXPECT_TRUE(log.Contains("InvertedStorage: open failed."));
}

// Builds a Resource folder holding three archives, one of them empty and one with an upper-case
// extension, plus a text file that is not an archive. SetUp then initializes the shared manager on
// that folder.
class PackedFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IO::PackedFileWriter texture;
        texture.Add("texture/ui/button.png", Bytes("button"));
        texture.Add("texture/ui/日本語.png", Bytes("japanese"));
        texture.Add("texture/empty.png", {});
        ASSERT_TRUE(texture.Write(Resource() + "Texture.rpd"));
        IO::PackedFileWriter sound;
        sound.Add("sound/bgm/title.ogg", Bytes("title"));
        sound.Add("sound/bgm/title.ogg", Bytes("second"));
        ASSERT_TRUE(sound.Write(Resource() + "sound.RPD"));
        ASSERT_TRUE(IO::PackedFileWriter().Write(Resource() + "layout.rpd"));
        m_dir.Write("Resource/readme.txt", "not an archive");
        m_manager.Initialize(Resource());
    }
    // Creates the folder on demand and returns it with a trailing slash, the prefix that lookups
    // are built from.
    std::string Resource() const
    {
        std::filesystem::create_directories(m_dir.Path() / "Resource");
        return m_dir.Str() + "/Resource/";
    }
    std::string Lookup(const std::string& path)
    {
        // Prefilled so a failed lookup shows as "untouched" rather than as an empty result, which
        // a real empty entry also gives.
        IO::ByteBuffer out = Bytes("untouched");
        m_manager.Lookup(path, out);
        return Text(out);
    }

    Testing::TempDir m_dir;
    IO::PackedFileManager m_manager;
};

TEST_F(PackedFileManagerTest, LooksUpEntriesByPathBelowTheResourceFolder)
{
    // Three archives: readme.txt is not counted, and sound.RPD counts despite its upper-case
    // extension.
    EXPECT_EQ(m_manager.ArchiveCount(), 3u);
    const std::string base = Resource();
    // Names below the base match in any case and with either separator, and paths relative to
    // Resource work too. A base folder spelled in another case, another root, or an empty archive
    // folder all fail.
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {base + "Texture\\UI\\Button.png", "button"},
        {base + "Texture/ui/button.png", "button"},
        {base + "SOUND\\BGM\\TITLE.OGG", "title"}, // the first of two entries with one name
        {base + "\\\\Texture\\UI\\Button.png", "button"},
        {"Texture\\UI\\Button.png", "button"}, // relative to the Resource folder
        {base + "Texture\\UI\\日本語.png", "japanese"},
        {base + "Texture\\empty.png", ""},
        {base + "a.png", "untouched"},              // no archive folder
        {base + "Other\\x.png", "untouched"},       // no such archive
        {base + "Texture\\UI\\Missing.png", "untouched"},
        {"D:\\Other\\x.png", "untouched"},
        {m_dir.Str() + "/RESOURCE/Texture/UI/Button.png", "untouched"}, // the base folder must match exactly
        {base + "Layout\\title.qvlay", "untouched"},
        {"", "untouched"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lookup(c.path), c.expected) << c.path;
}

TEST_F(PackedFileManagerTest, NamesReachingOutsideAreRefused)
{
    Testing::LogCapture log;
    // The .. would land inside the Sound archive, yet the name is refused outright rather than
    // resolved.
    EXPECT_EQ(Lookup(Resource() + "Texture\\..\\Sound\\BGM\\title.ogg"), "untouched");
    EXPECT_EQ(Lookup("/etc/passwd"), "untouched");
    EXPECT_TRUE(log.Contains("resource name refused"));
}

TEST_F(PackedFileManagerTest, HasArchiveAnswersByFirstFolder)
{
    // Only the first folder name counts, in any case and with either separator. A leading
    // separator, or a name with no folder before its end, answers false.
    EXPECT_TRUE(m_manager.HasArchive("Layout\\title.qvlay")); // empty archive still registered
    EXPECT_TRUE(m_manager.HasArchive("TEXTURE\\anything"));
    EXPECT_TRUE(m_manager.HasArchive("sound/x.ogg"));
    EXPECT_FALSE(m_manager.HasArchive("Movie\\op.dat"));
    EXPECT_FALSE(m_manager.HasArchive("\\Texture\\x"));
    EXPECT_FALSE(m_manager.HasArchive("Texture"));
}

TEST(PackedFileTest, SameKeyInTwoCasesTakesTheFirstInCaseInsensitiveOrder)
{
    Testing::TempDir dir;
    // The three file names differ only in case, so all map to one archive key. Each archive's
    // single entry holds its own file name, which tells which archive answered.
    for (const char* name : {"texture.rpd", "Texture.rpd", "TEXTURE.Rpd"}) {
        IO::PackedFileWriter writer;
        writer.Add("texture/a.png", Bytes(name));
        ASSERT_TRUE(writer.Write(dir.Str() + "/" + name));
    }
    IO::PackedFileManager manager;
    manager.Initialize(dir.Str());
    IO::ByteBuffer out;
    ASSERT_TRUE(manager.Lookup("texture/a.png", out));
    EXPECT_EQ(Text(out), "TEXTURE.Rpd");
}

TEST(PackedFileTest, BrokenDirectoriesAreRejected)
{
    // In the count case, the stated size is stretched by 14 to cover filler bytes, fewer than the
    // 16 bytes even an empty-named entry needs, so the second counted entry runs out. The name
    // case claims 0x7FFFFFFF name bytes.
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty file", "", "read directory size failed"},
        {"directory size below 4", std::string("\x02\0\0\0\xff\xff", 6), "directory size out of range"},
        {"directory past the end", RawArchive({}, 0, {}, 100), "directory size out of range"},
        {"huge entry count", RawArchive({}, 0x40000000), "entry count out of range"},
        {"count beyond the entries", RawArchive({{"a/b", 0, 0}}, 2, std::string(14, 'x'), 14), "directory truncated"},
        {"name past the directory", RawArchive({{"a/b", 0, 0, 0x7FFFFFFF}}, 1), "directory truncated"},
    };
    Testing::TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir.Write("bad.rpd", c.bytes);
        Testing::LogCapture log;
        IO::PackedFile archive;
        EXPECT_FALSE(archive.Open(path.string())) << c.what;
        EXPECT_FALSE(archive.IsOpen()) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.All();
    }
}

TEST(PackedFileTest, BadEntriesAreLeftOutAndTheRestServed)
{
    // Entry data is stored inverted like the directory and read back as plain text.
    const std::string data = Inverted("good");
    std::string archiveBytes;
    {
        // Offsets depend on the directory's size, so lay it out twice.
        std::vector<RawEntry> entries = {
            {"t/good.png", 4, 0},
            {"t/past.png", 100, 0},
            {"t/../up.png", 4, 0},
            {"t/huge.png", 4, (std::uint64_t{1} << 40)},
        };
        // Each offset takes a fixed eight bytes, so the layout with zero offsets already has the
        // final directory size, and its length is where the data starts.
        const size_t dataAt = RawArchive(entries, 4).size();
        for (auto& e : entries)
            if (e.offset == 0)
                e.offset = dataAt;
        archiveBytes = RawArchive(entries, 4, data);
    }
    Testing::TempDir dir;
    const auto path = dir.Write("t.rpd", archiveBytes);
    Testing::LogCapture log;
    IO::PackedFile archive;
    // Of the four entries, only good.png survives Open: past.png claims 100 bytes where 4 exist,
    // up.png has a .. segment, and huge.png's offset 2^40 lies beyond the file.
    ASSERT_TRUE(archive.Open(path.string()));
    EXPECT_EQ(archive.EntryNames(), std::vector<std::string>{"t/good.png"});
    EXPECT_TRUE(log.Contains("entry past the end of the archive.(" + path.string() + ":t/past.png)"));
    EXPECT_TRUE(log.Contains("entry name refused"));
    EXPECT_TRUE(log.Contains("t/huge.png"));
    IO::ByteBuffer out;
    ASSERT_TRUE(archive.ReadEntry("t/good.png", out));
    EXPECT_EQ(Text(out), "good");
}

TEST(PackedFileTest, ShortReadIsAFailureNotZeros)
{
    Testing::TempDir dir;
    IO::PackedFileWriter writer;
    writer.Add("t/a.bin", IO::ByteBuffer(1000, 7));
    const std::string path = dir.Str() + "/t.rpd";
    ASSERT_TRUE(writer.Write(path));
    IO::PackedFile archive;
    ASSERT_TRUE(archive.Open(path));
    // The archive shrinks under us (a broken disk, a half-copied file).
    ASSERT_EQ(truncate(path.c_str(), 500), 0);
    // Open read the directory while the archive was whole; the entry bytes are read only at
    // ReadEntry, after the file was cut to 500 of its 1000 data bytes.
    Testing::LogCapture log;
    IO::ByteBuffer out = Bytes("untouched");
    EXPECT_FALSE(archive.ReadEntry("t/a.bin", out));
    EXPECT_EQ(Text(out), "untouched");
    EXPECT_TRUE(log.Contains("PackedFile: read entry failed."));
}

TEST(PackedFileTest, EntryAboveFourGibibytesIsReadFromItsPlace)
{
    Testing::TempDir dir;
    // 2^32 + 12345 = 4294979641, so the directory stores 12345 as the low half and 1 as the high
    // half.
    const std::uint64_t offset = (std::uint64_t{1} << 32) + 12345;
    const std::string data = Inverted("far away");
    const std::string path = dir.Str() + "/far.rpd";
    const std::string head = RawArchive({{"far/x.bin", 8, offset}}, 1);
    // A sparse file: only the head and the entry take space on disk.
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    const bool wrote = pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset)) ==
                       static_cast<ssize_t>(data.size());
    close(fd);
    // Some temporary file systems cannot hold data at that offset, so the test is skipped instead
    // of failing.
    if (!wrote)
        GTEST_SKIP() << "the temporary file system holds no file above 4 GiB";
    IO::PackedFile archive;
    ASSERT_TRUE(archive.Open(path));
    IO::ByteBuffer out;
    ASSERT_TRUE(archive.ReadEntry("far/x.bin", out));
    EXPECT_EQ(Text(out), "far away");
}

TEST(PackedFileTest, UnreadableArchiveIsLeftOut)
{
    Testing::TempDir dir;
    // Two bytes are too few for the four-byte directory size, so this archive fails to open and is
    // left out, while ok.rpd is still served.
    dir.Write("broken.rpd", "xy");
    IO::PackedFileWriter writer;
    writer.Add("ok/a.txt", Bytes("a"));
    ASSERT_TRUE(writer.Write(dir.Str() + "/ok.rpd"));
    Testing::LogCapture log;
    IO::PackedFileManager manager;
    manager.Initialize(dir.Str());
    EXPECT_EQ(manager.ArchiveCount(), 1u);
    EXPECT_FALSE(manager.HasArchive("broken/a.txt"));
    EXPECT_TRUE(manager.HasArchive("ok/a.txt"));
    EXPECT_TRUE(log.Contains("broken.rpd"));
}

} // namespace
