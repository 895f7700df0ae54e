/*
 * Runs IO::FileLoader over byte images built in memory, over loose files and over packed archives,
 * and checks how IO::MemStdioFile and IO::StdioFileMediator split archive entries into lines. Int
 * and Str encode the little-endian records the loader reads. Load passes such bytes to OpenBuffer
 * under one fixed name, and that name appears in the loader's log messages. Before each of its
 * tests, ArchiveReaderTest writes Scenario.rpd and Object.rpd into a temporary Resource folder and
 * initialises a PackedFileManager on that folder. Paths that FileManager builds below Resource
 * then resolve to entries of those archives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/FileLoader.h"
#include "data/FileManager.h"
#include "data/MemStdioFile.h"
#include "data/PackedFileManager.h"
#include "data/PackedFileWriter.h"
#include "data/StdioFileMediator.h"
#include "tests/support/TestSupport.h"

namespace {

using Testing::Bytes;

// Encodes v as four bytes, lowest byte first: Int(0x12345678) gives 78 56 34 12. Int(-2) gives FE
// FF FF FF, because the cast to uint32 keeps the two's-complement bits.
std::string Int(std::int32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
    return out;
}
// A string record is its byte count as an Int, followed by the bytes themselves: Str("ABC") is 03
// 00 00 00 then 'A' 'B' 'C', seven bytes in all.
std::string Str(std::string_view text) { return Int(static_cast<std::int32_t>(text.size())) + std::string(text); }

IO::FileLoader& Load(IO::FileLoader& loader, const std::string& bytes)
{
    // The name given here is the one the loader puts in its messages, as the "(fixture.qvobj)"
    // suffix in the truncation test shows.
    loader.OpenBuffer(Bytes(bytes), "fixture.qvobj");
    return loader;
}

TEST(FileLoaderTest, ReadsLittleEndianRecords)
{
    IO::FileLoader loader;
    // Four 4-byte ints and a seven-byte string record make 23 bytes. Reading all of them leaves
    // Remaining() at 0, so the final ReadInt has nothing to read and must fail.
    Load(loader, Int(-2) + Int(0x12345678) + Int(7) + Int(-8) + Str("ABC"));
    std::int32_t a = 0, b = 0;
    ASSERT_TRUE(loader.ReadInt(a));
    EXPECT_EQ(a, -2);
    ASSERT_TRUE(loader.ReadInt(a));
    EXPECT_EQ(a, 0x12345678);
    ASSERT_TRUE(loader.ReadPair(a, b));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -8);
    std::string s;
    ASSERT_TRUE(loader.ReadString(s));
    EXPECT_EQ(s, "ABC");
    EXPECT_EQ(loader.Remaining(), 0u);
    EXPECT_FALSE(loader.ReadInt(a));
}

// Each case gives the bytes, the text expected in the output, and Position() after the read. A
// count of zero or below still returns true, consumes only its own 4 bytes and leaves "X" unread.
// Otherwise the position is 4 plus the count: "ab\0cd" consumes 4 + 5 = 9 even though the text
// stops at "ab". In the invalid case, the lone 0xFF gives one U+FFFD and each byte of the cut-off
// E3 81 gives its own.
TEST(FileLoaderTest, StringRecords)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
        size_t consumed;
    } cases[] = {
        {"count 0 leaves the output", Int(0) + "X", "keep", 4},
        {"negative count leaves the output", Int(-5) + "X", "keep", 4},
        {"hiragana stays UTF-8", Str("\xE3\x81\x82"), "\xE3\x81\x82", 7},
        {"zero byte ends the text", Str(std::string("ab\0cd", 5)), "ab", 9},
        {"invalid UTF-8 becomes U+FFFD", Str("a\xFF" "b\xE3\x81"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD", 9},
    };
    for (const auto& c : cases) {
        IO::FileLoader loader;
        Load(loader, c.bytes);
        // Filled in beforehand so the zero and negative counts can show that the output is left
        // untouched.
        std::string out = "keep";
        EXPECT_TRUE(loader.ReadString(out)) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_EQ(loader.Position(), c.consumed) << c.what;
    }
}

TEST(FileLoaderTest, TruncatedRecordsFailAndAreLogged)
{
    Testing::LogCapture log;
    IO::FileLoader loader;
    std::int32_t a = 11, b = 22;
    // Int(5) followed by two bytes. The first ReadInt takes the 5, then ReadPair finds only two
    // bytes. It must leave both outputs as they were: a still holds 5 from the earlier read, and b
    // holds its initial 22.
    Load(loader, Int(5) + "ab");
    ASSERT_TRUE(loader.ReadInt(a));
    EXPECT_FALSE(loader.ReadPair(a, b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 22);
    EXPECT_TRUE(log.Contains("FileLoader: read integer failed, file truncated.(fixture.qvobj)"));

    // A length that lies: a string longer than the file, even an absurd one,
    // fails without allocating it, and nothing more can be read after it.
    for (std::int32_t count : {10, 0x7FFFFFFF}) {
        // The same loader is reopened with each count. A count of 10 already exceeds the three
        // bytes present, and 0x7FFFFFFF is the largest int32.
        log.Clear();
        Load(loader, Int(count) + "abc");
        std::string out = "keep";
        EXPECT_FALSE(loader.ReadString(out));
        EXPECT_EQ(out, "keep");
        // A failed length check consumes the rest of the buffer, so Remaining() is 0 rather than
        // the 3 bytes that were left.
        EXPECT_EQ(loader.Remaining(), 0u);
        EXPECT_TRUE(log.Contains("length past the end")) << count;
    }
}

TEST(FileLoaderTest, OpensLooseFilesAnyCaseAndKeepsOpenFileOnEmptyPath)
{
    Testing::TempDir dir;
    // The file is written with mixed-case folders, but it is opened below as ui\BUTTON.qvobj. The
    // loader has to map the backslash and the case differences onto what is on disk.
    dir.Write("Resource/Object/UI/Button.qvobj", Int(42));
    IO::FileManager files(dir.Str());
    IO::FileLoader loader;
    ASSERT_TRUE(loader.Open(files.GetPath(IO::FolderKind::Object) + "ui\\BUTTON.qvobj"));
    // An empty path fails, but the file opened before stays open, which is why the ReadInt that
    // follows still returns 42.
    EXPECT_FALSE(loader.Open(""));
    std::int32_t v = 0;
    ASSERT_TRUE(loader.ReadInt(v));
    EXPECT_EQ(v, 42);
    // A failed open of a missing file, unlike the empty path, leaves the loader with no file open.
    EXPECT_FALSE(loader.Open(files.GetPath(IO::FolderKind::Object) + "missing.qvobj"));
    EXPECT_FALSE(loader.IsOpen());
}

class ArchiveReaderTest : public ::testing::Test {
protected:
    // The entries cover CRLF-terminated lines, a last line with no terminator, a last line of a
    // single byte, an empty entry, and a two-byte line that ReadLine turns into the three UTF-8
    // bytes the mediator test expects.
    void SetUp() override
    {
        IO::PackedFileWriter writer;
        writer.Add("scenario/crlf.qv", Bytes("a\r\nb\r\n"));
        writer.Add("scenario/tail.qv", Bytes("a\r\nbc"));
        writer.Add("scenario/onebyte.qv", Bytes("a\r\nb"));
        writer.Add("scenario/empty.qv", {});
        writer.Add("scenario/position.qv", Bytes("ab\r\ncd"));
        writer.Add("scenario/sjis.qv", Bytes("\x82\xa0\r\n"));
        IO::PackedFileWriter object;
        object.Add("object/a.qvobj", Bytes(Int(7) + Str("packed")));
        // The Resource folder is made first because both archives are written directly into it.
        std::filesystem::create_directories(m_dir.Path() / "Resource");
        ASSERT_TRUE(writer.Write(m_dir.Str() + "/Resource/Scenario.rpd"));
        ASSERT_TRUE(object.Write(m_dir.Str() + "/Resource/Object.rpd"));
        // Initialize is pointed at the Resource folder only after both .rpd files exist on disk.
        m_packed.Initialize(m_files.GetPath(IO::FolderKind::Resource));
    }
    // Reads every line of one entry below the Scenario folder, with the line endings removed. If
    // the entry fails to open, the EXPECT records a test failure and no lines are returned.
    std::vector<std::string> Lines(const std::string& name)
    {
        IO::MemStdioFile file;
        EXPECT_TRUE(file.OpenFromArchive(m_files.GetPath(IO::FolderKind::Scenario) + name));
        std::vector<std::string> lines;
        std::string line;
        while (file.ReadString(line))
            lines.push_back(line);
        return lines;
    }

    Testing::TempDir m_dir;
    // Members are built in declaration order, so m_dir, and with it the temporary folder, exists
    // before m_files takes its path.
    IO::FileManager m_files{m_dir.Str()};
    IO::PackedFileManager m_packed;
};

TEST_F(ArchiveReaderTest, LinesOfAnArchiveEntry)
{
    using L = std::vector<std::string>;
    EXPECT_EQ(Lines("crlf.qv"), (L{"a", "b"}));
    EXPECT_EQ(Lines("tail.qv"), (L{"a", "bc"}));
    EXPECT_EQ(Lines("onebyte.qv"), (L{"a", "b"})); // the last one-byte line is kept
    EXPECT_EQ(Lines("empty.qv"), L{});
}

TEST_F(ArchiveReaderTest, MediatorReadsBothSourcesAlike)
{
    // A loose file with the same bytes as the position.qv entry, so the same expectations fit both
    // modes. It is opened as "Position.qv", so a case-insensitive match is needed.
    m_dir.Write("Resource/Scenario/position.qv", "ab\r\ncd");
    for (std::int32_t mode : {1, 2}) {
        IO::StdioFileMediator mediator;
        ASSERT_TRUE(mediator.Open(mode, m_files.GetPath(IO::FolderKind::Scenario) + "Position.qv")) << mode;
        EXPECT_EQ(mediator.GetMode(), mode);
        std::string line;
        ASSERT_TRUE(mediator.ReadString(line));
        EXPECT_EQ(line, "ab");
        // The position counts bytes including the CRLF: "ab\r\n" is 4.
        EXPECT_EQ(mediator.GetPosition(), 4u);
        ASSERT_TRUE(mediator.ReadString(line));
        EXPECT_EQ(line, "cd");
        EXPECT_FALSE(mediator.ReadString(line));
        // Close resets the mode and the position to 0, and any read after it fails.
        mediator.Close();
        EXPECT_EQ(mediator.GetMode(), 0);
        EXPECT_EQ(mediator.GetPosition(), 0u);
        EXPECT_FALSE(mediator.ReadString(line));
    }
    IO::StdioFileMediator mediator;
    // A failed open still records the mode it was asked for.
    EXPECT_FALSE(mediator.Open(2, m_files.GetPath(IO::FolderKind::Scenario) + "missing.qv"));
    EXPECT_EQ(mediator.GetMode(), 2);
    ASSERT_TRUE(mediator.Open(2, m_files.GetPath(IO::FolderKind::Scenario) + "sjis.qv"));
    std::string utf8;
    ASSERT_TRUE(mediator.ReadLine(utf8));
    EXPECT_EQ(utf8, "\xE3\x81\x82");
}

TEST_F(ArchiveReaderTest, FileLoaderReadsFromTheArchivesWhenPacked)
{
    IO::FileLoader loader;
    // The entry is stored as object/a.qvobj but requested as A.qvobj, so case is ignored inside
    // archives as well.
    ASSERT_TRUE(loader.Open(m_files.GetPath(IO::FolderKind::Object) + "A.qvobj"));
    std::int32_t v = 0;
    std::string s;
    ASSERT_TRUE(loader.ReadInt(v));
    ASSERT_TRUE(loader.ReadString(s));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(s, "packed");
    // In packed mode a loose file below "Resource" is not consulted; files
    // elsewhere (the save folder's, the game folder's own) stay loose.
    m_dir.Write("Resource/Object/loose.qvobj", Int(1));
    EXPECT_FALSE(loader.Open(m_files.GetPath(IO::FolderKind::Object) + "loose.qvobj"));
    m_dir.Write("thumbnail.qve", Int(3));
    ASSERT_TRUE(loader.Open(m_files.GetPath(IO::FolderKind::Base) + "thumbnail.qve"));
    ASSERT_TRUE(loader.ReadInt(v));
    EXPECT_EQ(v, 3);
}

} // namespace
