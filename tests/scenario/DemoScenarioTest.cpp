/*
 * Checks the demo scenario scripts end to end: the .txt sources under demo/scenario, the encoded
 * .qv copies the game reads, the transcript that indexes their pages, and the converter tool that
 * encodes them. Helpers list the sources in sorted order, split a source into lines, read a .qv
 * back through the game's file layer, and parse lines into one element queue per line after
 * cutting comments. Each test holds one of these against another, so the plain sources are the
 * reference for all the rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/StdioFileMediator.h"
#include "scenario/ElementParser.h"
#include "tests/support/ScriptTags.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Every tag of the script language, and "block" for labels.
const std::set<std::string> KnownTags = [] {
    std::set<std::string> tags = Testing::ScriptTags();
    // Added so that label elements pass the known-tag check below.
    tags.insert("block");
    return tags;
}();

fs::path SourceFolder() { return Testing::SourceDir() / "demo" / "scenario"; }

// Names are file stems without ".txt", and other files such as transcript.tsv are skipped. Sorting
// makes the order and the failure output independent of directory_iterator, whose order is
// unspecified.
std::vector<std::string> ScriptNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SourceFolder()))
        if (entry.path().extension() == ".txt")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Splits on '\n' only. No empty entry follows a final newline, and a '\r' in the source would stay
// at the end of its line.
Lines SourceLines(const std::string& name)
{
    std::istringstream in(Testing::ReadFile(SourceFolder() / (name + ".txt")));
    Lines lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Mode 2 needs the packed manager initialized from the resource folder before the mediator opens;
// mode 1 skips that step.
Lines ReadScript(const fs::path& game, std::int32_t mode, const std::string& name)
{
    IO::FileManager files(game.string());
    IO::PackedFileManager packed;
    if (mode == 2)
        packed.Initialize(files.GetPath(IO::FolderKind::Resource));
    IO::StdioFileMediator reader;
    // EXPECT rather than ASSERT, so a failed open still returns an empty list and the caller's
    // comparison reports the script as well.
    EXPECT_TRUE(reader.Open(mode, files.GetPath(IO::FolderKind::Scenario) + name + ".qv")) << name;
    Lines lines;
    for (std::string line; reader.ReadLine(line);)
        lines.push_back(line);
    return lines;
}

// One collector per input line, so parsed[i] maps back to source line i, and i is also the line
// number stored in each element. Comments are cut on a copy, which leaves the caller's lines
// intact for the raw-text checks.
std::vector<Scenario::ElementCollector> ParseScript(const Lines& lines)
{
    std::vector<Scenario::ElementCollector> parsed(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        Scenario::ElementParser::CutComment(line);
        Scenario::ElementParser().ParseLine(line, static_cast<std::int32_t>(i), parsed[i]);
    }
    return parsed;
}

// Runs the converter, returning its exit status and what it wrote.
int Convert(const fs::path& input, const fs::path& output, std::string& messages)
{
    // "2>&1" merges the tool's error output into the pipe, so messages holds its diagnostics.
    const std::string command = (Testing::BinaryDir() / "tools" / "cp932-encode").string() + " --script '" +
                                input.string() + "' '" + output.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        messages += buffer;
    // pclose yields the child's wait status, which is nonzero when the tool fails. -1 means the
    // pipe never started.
    return pclose(pipe);
}

} // namespace

TEST(DemoScenario, ScriptsAreStoredInCodePage932AndReadBackAsWritten)
{
    const Lines names = ScriptNames();
    // Keeps an empty or misplaced folder from passing with no scripts checked.
    ASSERT_GE(names.size(), 2u);
    for (const std::string& name : names) {
        const Lines source = SourceLines(name);
        // Stored with CR LF line ends, and both copies of the game read the same.
        const std::string bytes = Testing::ReadFile(Testing::GameDir() / "Resource" / "Scenario" / (name + ".qv"));
        EXPECT_NE(bytes.find("\r\n"), std::string::npos);
        EXPECT_EQ(ReadScript(Testing::GameDir(), 1, name), source) << name;
        // The packed game copy must read back the same lines as the loose one.
        EXPECT_EQ(ReadScript(Testing::BinaryDir() / "game-packed", 2, name), source) << name;
    }
}

TEST(DemoScenario, EveryTagIsOneTheLanguageHas)
{
    std::set<std::string> used;
    for (const std::string& name : ScriptNames()) {
        const Lines source = SourceLines(name);
        // Popping drains the collectors; the line index and tag name go into the failure message.
        auto parsed = ParseScript(source);
        for (size_t i = 0; i < parsed.size(); ++i)
            while (auto element = parsed[i].PopFront()) {
                EXPECT_EQ(KnownTags.count(element->GetName()), 1u)
                    << name << " line " << i << ": <" << element->GetName() << ">";
                used.insert(element->GetName());
            }
    }
    // Together the scripts use every tag of the language, and labels.
    EXPECT_EQ(used.count("block"), 1u);
    for (const std::string& tag : Testing::ScriptTags())
        EXPECT_EQ(used.count(tag), 1u) << tag;
}

// Data rows have six tab-separated fields. Field 1 is the speaker, 2 the script name, 3 the
// zero-based line where the page starts, 4 its text with line breaks written as backslash-n, and 5
// the music. Blank rows and rows starting with '#' or '[' are skipped.
TEST(DemoScenario, TranscriptPagesStandWhereTheScriptsPutThem)
{
    std::istringstream in(Testing::ReadFile(SourceFolder() / "transcript.tsv"));
    size_t pages = 0;
    for (std::string row; std::getline(in, row);) {
        if (row.empty() || row[0] == '#' || row[0] == '[')
            continue;
        Lines fields;
        std::istringstream split(row);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 6u) << row;
        // The music is "-" or a song the game has.
        EXPECT_TRUE(fields[5] == "-" || fs::is_regular_file(Testing::GameDir() / "Resource" / "Sound" / "BGM" /
                                                             (fields[5] + ".ogg")))
            << row;
        const Lines source = SourceLines(fields[2]);
        const size_t line = std::stoul(fields[3]);
        ASSERT_LT(line, source.size()) << row;
        // The page begins on a speaker line or a text-box line, and its
        // letters up to the page break are the transcript's text.
        auto parsed = ParseScript(source);
        std::string speaker = "__monologue__";
        // A leading name element gives the speaker. Otherwise the speaker stays "__monologue__",
        // and the raw line must begin with a textboxtype or monologue tag.
        if (auto first = parsed[line].PopFront(); first != nullptr && first->GetName() == "name")
            speaker = first->GetAttribute("value");
        else
            EXPECT_TRUE(source[line].rfind("<textboxtype", 0) == 0 || source[line].rfind("<monologue", 0) == 0)
                << row;
        EXPECT_EQ(speaker, fields[1]) << row;
        std::string text;
        bool ended = false;
        // Letters from the lines after the start line are joined up to the first pb. Each line's
        // closing line-feed letter becomes a literal backslash-n. Example: lines "あい" and "う<pb>"
        // give "あい\nう"; the letter after pb is never reached.
        for (size_t i = line + 1; i < parsed.size() && !ended; ++i)
            while (auto element = parsed[i].PopFront()) {
                if (element->GetName() == "pb") {
                    ended = true;
                    break;
                }
                if (element->GetName() == "letter")
                    text += element->GetAttribute("value") == "\n" ? "\\n" : element->GetAttribute("value");
            }
        EXPECT_TRUE(ended) << row;
        // A page whose pb sits on its own line leaves a trailing backslash-n. For example, "あ"
        // followed by "<pb>" gives "あ\n", which is trimmed here to "あ".
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\n") == 0)
            text.resize(text.size() - 2);
        EXPECT_EQ(text, fields[4]) << row;
        ++pages;
    }
    // A floor on the number of rows, so a transcript that is truncated or mostly skipped fails.
    EXPECT_GE(pages, 30u);
}

TEST(DemoScenario, TheConverterNamesWhatCodePage932CannotHold)
{
    Testing::TempDir dir;
    struct Case {
        std::string text;
        std::string where;
    };
    const Case cases[] = {
        {"ok\nab\xF0\x9F\x98\x80" "c\n", ":2:3: U+1F600"}, // an emoji
        {"\xEF\xBB\xBFok\n\xC3(\n", ":2:1: byte 0xC3 is no UTF-8"},
    };
    for (const Case& c : cases) {
        const fs::path input = dir.Write("bad.txt", c.text);
        std::string messages;
        EXPECT_NE(Convert(input, dir.Path() / "bad.qv", messages), 0);
        EXPECT_NE(messages.find(c.where), std::string::npos) << messages;
        // A failed conversion must leave no partial output file behind.
        EXPECT_FALSE(fs::exists(dir.Path() / "bad.qv"));
    }
    // A byte-order mark goes, LF becomes CR LF, and a last line gets its end.
    const fs::path good = dir.Write("good.txt", "\xEF\xBB\xBF＠あ\nb\r\nc");
    std::string messages;
    ASSERT_EQ(Convert(good, dir.Path() / "good.qv", messages), 0) << messages;
    // The lone LF and the missing final line end both come out as CR LF, and the existing CR LF is
    // not doubled.
    EXPECT_EQ(Testing::ReadFile(dir.Path() / "good.qv"), "\x81\x97\x82\xA0\r\nb\r\nc\r\n");
}
