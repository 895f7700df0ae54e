/*
 * Opens scenario scripts through the file manager and turns them, a chunk at a time, into
 * elements. ParseChunk starts at the line after the last one read and goes up to and including the
 * first line holding a "pb" or "wait". It gives each element to the context's read-ahead and then
 * to the fill queue. At the end of the file it adds a "scenarioend" and closes the parser.
 * m_nextLine is the zero-based index of the next line and is kept in step by ParseChunk and
 * SkipToLine. Player-name marks are replaced with filtered names before a line reaches the element
 * parser.
 */
#include "scenario/ScenarioParser.h"

#include <exception>
#include <filesystem>
#include <limits>

#include "controls/TextEdit.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "scenario/AlreadyReadTextManager.h"

namespace Scenario {

namespace {

constexpr std::string_view kNameMark = "%name%";
constexpr std::string_view kFamilyMark = "%family%";

// Search resumes in the source text, so a value is never rescanned: "a%name%b" with value "X"
// gives "aXb", even if the value itself held the mark.
std::string ReplaceAll(std::string_view text, std::string_view mark, std::string_view value)
{
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, from)) {
        out.append(text.substr(from, at - from));
        out.append(value);
        from = at + mark.size();
    }
    out.append(text.substr(from));
    return out;
}

bool EndsChunk(const Element& element) { return element.GetName() == "pb" || element.GetName() == "wait"; }

} // namespace

std::string FilterPlayerName(std::string_view name)
{
    const std::string filtered = Controls::TextEdit::ReplaceForbidden(std::string(name));
    // Beyond the name entry's own table: what ends an attribute value, what
    // an "if" condition reads as an operator, what cuts the name plate, and
    // the control characters that would split a line or a backlog record.
    std::string out;
    out.reserve(filtered.size());
    // Bytes of 0x80 and above pass untouched, so multi-byte characters survive; each refused byte
    // becomes "・", so "A=B" gives "A・B".
    for (char c : filtered) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '%' || c == '&' || c == '|' || c == '=' || c == '!' || byte < 0x20 || byte == 0x7F)
            out += "・";
        else
            out.push_back(c);
    }
    return out;
}

ScenarioParser::ScenarioParser() : m_elementParser(std::make_unique<ElementParser>()) {}

ScenarioParser::~ScenarioParser() = default;

bool ScenarioParser::OpenScriptFile(const std::string& scriptName, IO::StdioFileMediator& source, std::string* why)
{
    std::string relative;
    const IO::FileManager* files = IO::FileManager::GetInstance();
    // A name that the normalizer refuses, such as one leaving the scenario folder, fails here
    // without touching the source.
    if (scriptName.empty() || !IO::FileManager::NormalizeResourceName(scriptName, relative) || files == nullptr)
        return false;
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    // At Pack 2 the script is read from the archive, where the case-insensitive lookup below is
    // not made.
    const bool packed = settings != nullptr && settings->System.Pack == 2;
    std::string path = files->GetPath(IO::FolderKind::Scenario) + relative + ".qv";
    if (!packed) {
        // Scripts were written for a file system that ignores case.
        const std::string found = files->FindResource(IO::FolderKind::Scenario, relative + ".qv");
        if (!found.empty())
            path = found;
    }
    bool opened = false;
    try {
        // An open that throws counts as a failure, like one that answers false.
        opened = source.Open(packed ? IO::StdioFileMediator::Archive : IO::StdioFileMediator::PlainFile, path);
    } catch (const std::exception&) {
        opened = false;
    }
    // A script of no bytes is a broken file (cut short by a copy, or never
    // written), not a story that ends at once: it would take the player
    // straight back to the title with nothing said.
    if (opened && source.GetLength() == 0) {
        opened = false;
        if (why != nullptr)
            *why = "the file is empty: " + path;
    } else if (!opened && why != nullptr) {
        std::error_code error;
        // The reason is given only for an unpacked file that exists. A missing file leaves it
        // empty, and the log shows the plain open error. The error_code overload keeps exists from
        // throwing.
        if (!packed && std::filesystem::exists(path, error))
            *why = "the file cannot be read: " + path;
    }
    // This also closes the source after an empty file, which had opened.
    if (!opened)
        source.Close();
    return opened;
}

void ScenarioParser::LogOpenFailure(const std::string& scriptName, const std::string& why)
{
    std::string relative;
    // The name is normalized again so that a refused name is logged as such rather than as a
    // missing file. An empty name gets the plain message.
    if (!scriptName.empty() && !IO::FileManager::NormalizeResourceName(scriptName, relative))
        Debug::DebugManager::LogF("scenario file name refused(%s): it leaves the scenario folder\n",
                                  scriptName.c_str());
    else if (!why.empty())
        Debug::DebugManager::LogF("scenario file open error(%s): %s\n", scriptName.c_str(), why.c_str());
    else
        Debug::DebugManager::LogF("scenario file open error(%s)\n", scriptName.c_str());
}

bool ScenarioParser::CanOpen(const std::string& scriptName)
{
    // This open uses a local mediator, so the parser's own source and line counter are left alone.
    IO::StdioFileMediator source;
    std::string why;
    if (!OpenScriptFile(scriptName, source, &why)) {
        LogOpenFailure(scriptName, why);
        return false;
    }
    source.Close();
    return true;
}

int ScenarioParser::Open(const std::string& scriptName)
{
    // Closing first means a failed open leaves the parser closed, with m_nextLine at 0.
    Close();
    std::string why;
    if (!OpenScriptFile(scriptName, m_source, &why)) {
        LogOpenFailure(scriptName, why);
        return 0;
    }
    m_open = true;
    m_nextLine = 0;
    if (AlreadyReadTextManager* marks = AlreadyReadTextManager::GetInstance())
        marks->ScanScript(scriptName);
    return 1;
}

int ScenarioParser::OpenToReadAhead(const std::string& scriptName)
{
    Close();
    // Unlike Open, a failure is not logged here and no already-read scan is made.
    if (!OpenScriptFile(scriptName, m_source))
        return 0;
    m_open = true;
    return 1;
}

void ScenarioParser::Close()
{
    m_source.Close();
    m_open = false;
    m_nextLine = 0;
}

std::string ScenarioParser::ReplacePlayerNames(std::string_view line, std::string_view givenName,
                                               std::string_view familyName)
{
    // A line starting with the speaker mark keeps its marks untouched.
    if (line.substr(0, ElementParser::SpeakerMark.size()) == ElementParser::SpeakerMark)
        return std::string(line);
    const std::string withGiven = ReplaceAll(line, kNameMark, FilterPlayerName(givenName));
    // The given name is substituted first. Filtering strips "%" from it, so a given name cannot
    // produce a "%family%" mark that the second pass would replace.
    return ReplaceAll(withGiven, kFamilyMark, FilterPlayerName(familyName));
}

void ScenarioParser::ParseLine(std::string& text, std::uint32_t index, ChunkContext& context,
                               ElementCollector& out) const
{
    ElementParser::CutComment(text);
    const std::string replaced = ReplacePlayerNames(text, context.givenName, context.familyName);
    // A line index past the int32 range is pinned to its maximum.
    const auto line = static_cast<std::int32_t>(std::min<std::uint32_t>(index, std::numeric_limits<std::int32_t>::max()));
    m_elementParser->ParseLine(replaced, line, out);
}

int ScenarioParser::ParseChunk(ChunkContext& context, ElementCollector& fill)
{
    if (!IsOpen() || !context.scenarioScene)
        return 0;
    // The message list is detached again before each return, so the source does not keep pointing
    // at this context's messages.
    m_source.SetMessageList(&context.messages);
    std::string text;
    while (true) {
        // A drop is seen only between lines, so the line in progress is finished first. A drop
        // also leads to the "scenarioend" and Close below, like the end of the file.
        if (context.dropped != nullptr && context.dropped->load(std::memory_order_relaxed))
            break;
        const std::uint32_t index = m_nextLine;
        if (!m_source.ReadLine(text))
            break;
        // Parsing into a local collector means a line that throws midway puts none of its elements
        // into the fill queue.
        ElementCollector parsed;
        bool ends = false;
        try {
            ParseLine(text, index, context, parsed);
        } catch (const std::exception& error) {
            // The line is dropped and the chunk ends here; the next chunk goes
            // on with the following line.
            context.messages.push_back("scenario parse error: line " + std::to_string(index) + ": " + error.what() +
                                       "\n");
            m_nextLine = index + 1;
            m_source.SetMessageList(nullptr);
            return 1;
        }
        while (std::unique_ptr<Element> element = parsed.PopFront()) {
            // Elements after a "pb" on the same line still join this chunk; the chunk ends only
            // once the whole line has been moved.
            ends = ends || EndsChunk(*element);
            if (context.readAhead)
                context.readAhead(*element);
            fill.PushBack(std::move(element));
        }
        m_nextLine = index + 1;
        if (ends) {
            m_source.SetMessageList(nullptr);
            return 1;
        }
    }
    m_source.SetMessageList(nullptr);
    auto end = std::make_unique<Element>("scenarioend");
    end->SetLine(static_cast<std::int32_t>(std::min<std::uint32_t>(m_nextLine, std::numeric_limits<std::int32_t>::max())));
    if (context.readAhead)
        context.readAhead(*end);
    fill.PushBack(std::move(end));
    // Close resets m_nextLine to 0. The 0 answer tells the caller that no more chunks follow.
    Close();
    return 0;
}

void ScenarioParser::SkipToLine(std::uint32_t line)
{
    std::string skipped;
    while (IsOpen() && m_nextLine < line) {
        if (!m_source.ReadString(skipped))
            return;
        ++m_nextLine;
    }
}

} // namespace Scenario
