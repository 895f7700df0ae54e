#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/PackedFileWriter.h"
#include "data/StdioFileMediator.h"
#include "tests/support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Code page 932 bytes written by hand, not by the converter, which could
// share a misreading with the reader: "＠ソ表ポ" (trail bytes 0x5C and 0x7C),
// half-width "ｱｲ" and the NEC row's "①" on an LF line, a lone lead byte
// before CR LF, an empty line, bytes that are no code page 932, and a last
// line without terminator.
const std::string Fixture =
    "\x81\x97\x83\x5C\x95\x5C\x83\x7C\r\n"
    "\xB1\xB2\x87\x40\n"
    "a\x82\r\n"
    "\r\n"
    "x\xFF\x85\x40y\r\n"
    "end";

const Lines Expected = {
    "＠ソ表ポ", "ｱｲ①", "a\xEF\xBF\xBD", "", "x\xEF\xBF\xBD\xEF\xBF\xBDy", "end",
};

IO::ByteBuffer Bytes(const std::string& text) { return IO::ByteBuffer(text.begin(), text.end()); }

class ScriptReaderTest : public ::testing::Test {
protected:
    Lines Read(std::int32_t mode, const std::string& name)
    {
        IO::StdioFileMediator reader;
        EXPECT_TRUE(reader.Open(mode, m_files.GetPath(IO::FolderKind::Scenario) + name)) << name;
        Lines lines;
        std::string line;
        while (reader.ReadLine(line))
            lines.push_back(line);
        return lines;
    }

    Testing::TempDir m_dir;
    IO::FileManager m_files{m_dir.Str()};
};

TEST_F(ScriptReaderTest, LooseAndPackedScriptsDecodeToTheSameLines)
{
    m_dir.Write("Resource/Scenario/fixture.qv", Fixture);
    IO::PackedFileWriter writer;
    writer.Add("scenario/fixture.qv", Bytes(Fixture));
    ASSERT_TRUE(writer.Write(m_dir.Str() + "/Resource/Scenario.rpd"));
    IO::PackedFileManager packed;
    packed.Initialize(m_files.GetPath(IO::FolderKind::Resource));

    for (std::int32_t mode : {1, 2}) {
        Testing::LogCapture log;
        // The loose file is found whatever the case of its name.
        EXPECT_EQ(Read(mode, "Fixture.qv"), Expected) << mode;
        // One message for each line with broken bytes, naming the file and
        // the line as an editor counts it.
        const Lines messages = log.Messages();
        ASSERT_EQ(messages.size(), 2u) << log.All();
        EXPECT_NE(messages[0].find("Fixture.qv: line 3: 1 "), std::string::npos) << messages[0];
        EXPECT_NE(messages[1].find("Fixture.qv: line 5: 2 "), std::string::npos) << messages[1];
    }
}

TEST_F(ScriptReaderTest, BrokenBytesAreLoggedTenTimesAtMostPerScript)
{
    std::string binary;
    for (int i = 0; i < 40; ++i)
        binary += "\xFF\xFF\n";
    m_dir.Write("Resource/Scenario/binary.qv", binary);
    Testing::LogCapture log;
    EXPECT_EQ(Read(1, "binary.qv").size(), 40u);
    EXPECT_EQ(log.Messages().size(), 10u);
    // A second open starts counting again.
    EXPECT_EQ(Read(1, "binary.qv").size(), 40u);
    EXPECT_EQ(log.Messages().size(), 20u);
}

TEST_F(ScriptReaderTest, ZeroBytesAreBrokenBytesAndTheLineGoesOn)
{
    m_dir.Write("Resource/Scenario/zero.qv", std::string("ok\r\na\0b\0\x82\xa0\r\nc\n", 14));
    Testing::LogCapture log;
    EXPECT_EQ(Read(1, "zero.qv"), (Lines{"ok", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "あ", "c"}));
    const Lines messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u) << log.All();
    EXPECT_NE(messages[0].find("zero.qv: line 2: 2 "), std::string::npos) << messages[0];
}

TEST_F(ScriptReaderTest, EdgesOfTheLineRules)
{
    struct Case {
        std::string bytes;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"", {}},                                  // an empty file has no line
        {"a", {"a"}},                              // a last single byte counts
        {"a\rb\r\r\n", {"a\rb\r"}},                // only the CR of CR LF ends the line
        {"\r\r\nx\r", {"\r", "x\r"}},             // a lone CR line is a line; CR alone ends none
        {"a\nb\r\nc\n", {"a", "b", "c"}},          // LF and CR LF mixed
        {"// only\n// comments\n", {"// only", "// comments"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "edge" + std::to_string(i) + ".qv";
        m_dir.Write("Resource/Scenario/" + name, cases[i].bytes);
        EXPECT_EQ(Read(1, name), cases[i].lines) << i;
    }
    IO::StdioFileMediator reader;
    EXPECT_FALSE(reader.Open(1, m_files.GetPath(IO::FolderKind::Scenario) + "missing.qv"));
    std::string line;
    EXPECT_FALSE(reader.ReadLine(line));
}

} // namespace
