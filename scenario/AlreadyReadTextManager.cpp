#include "scenario/AlreadyReadTextManager.h"

#include <limits>

#include "data/FileManager.h"
#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "data/StdioFileMediator.h"
#include "debug/DebugManager.h"
#include "scenario/ScenarioParser.h"
#include "util/StringUtility.h"

namespace Scenario {

AlreadyReadTextManager::AlreadyReadTextManager() = default;

AlreadyReadTextManager::~AlreadyReadTextManager() = default;

void AlreadyReadTextManager::SetTextTags(std::string_view delimiters)
{
    m_textTags = {"\xEF\xBC\xA0" /* ＠ */, "<monologue", "<mobilephone"};
    std::vector<std::string> names;
    Utility::SplitString(names, delimiters, ", \t");
    // An empty name would make a bare "<" a text tag, and every tag line a
    // text line.
    for (const std::string& name : names)
        if (!name.empty())
            m_textTags.push_back("<" + name);
}

bool AlreadyReadTextManager::ReadScript(const std::string& file, LineTable& table) const
{
    std::string relative;
    if (!IO::FileManager::NormalizeResourceName(file, relative)) {
        Debug::DebugManager::LogF("alreadyreaddata: script name refused: %s\n", file.c_str());
        return false;
    }
    // Opened as the parser opens it, so that both count the same lines of
    // the same file.
    IO::StdioFileMediator reader;
    if (!ScenarioParser::OpenScriptFile(file, reader))
        return false;
    // The parser reports the script's broken bytes as it reads the lines for
    // play; the scan keeps quiet about them, so that each is logged once.
    std::vector<std::string> decodeMessages;
    reader.SetMessageList(&decodeMessages);
    std::string line;
    for (std::int32_t index = 0; reader.ReadLine(line); ++index) {
        for (const std::string& tag : m_textTags) {
            if (line.compare(0, tag.size(), tag) == 0) {
                table.emplace(index, false);
                break;
            }
        }
        if (index == std::numeric_limits<std::int32_t>::max())
            break;
    }
    return true;
}

bool AlreadyReadTextManager::ScanScript(const std::string& file)
{
    if (m_files.find(file) != m_files.end())
        return true;
    LineTable table;
    if (!ReadScript(file, table))
        return false;
    // Marks kept while the script could not be opened come back now; those of
    // lines that are no text lines any more go.
    if (const auto kept = m_kept.find(file); kept != m_kept.end()) {
        for (const auto& [line, value] : kept->second)
            if (const auto at = table.find(line); at != table.end())
                at->second = (value & 0xFF) == 1;
        m_kept.erase(kept);
    }
    m_files.emplace(file, std::move(table));
    return true;
}

void AlreadyReadTextManager::MarkRead(const std::string& file, std::int32_t line)
{
    const auto it = m_files.find(file);
    if (it == m_files.end())
        return;
    if (const auto at = it->second.find(line); at != it->second.end() && !at->second) {
        at->second = true;
        m_newMarks.emplace_back(file, line);
    }
}

std::vector<AlreadyReadTextManager::Line> AlreadyReadTextManager::TakeNewMarks()
{
    std::vector<Line> marks;
    marks.swap(m_newMarks);
    return marks;
}

bool AlreadyReadTextManager::IsRead(const std::string& file, std::int32_t line) const
{
    const auto it = m_files.find(file);
    if (it == m_files.end())
        return false;
    const auto at = it->second.find(line);
    return at != it->second.end() && at->second;
}

void AlreadyReadTextManager::SetReadFlag(const std::string& file, std::int32_t line, bool flag)
{
    ScanScript(file);
    const auto it = m_files.find(file);
    if (it == m_files.end())
        return;
    if (const auto at = it->second.find(line); at != it->second.end())
        at->second = flag;
}

void AlreadyReadTextManager::Clear()
{
    m_files.clear();
    m_newMarks.clear();
    m_kept.clear();
}

void AlreadyReadTextManager::Load(SQLite::Connection& connection)
{
    Clear();
    auto statement = connection.Prepare("select scriptfile, scriptline, value from alreadyreaddata");
    if (statement == nullptr) {
        Debug::DebugManager::Log("alreadyreaddata deserialize error: the table cannot be read; it is left as it is\n");
        m_loaded = false;
        return;
    }
    m_loaded = true;
    // Each script is opened once per load; one that cannot be opened keeps
    // its rows as they are.
    std::set<std::string, std::less<>> unopened;
    std::int64_t row = 0;
    while (statement->Step()) {
        ++row;
        std::string file;
        const std::int64_t line = statement->GetColumnInt64(1);
        if (statement->IsColumnNull(0) || statement->IsColumnNull(1) || statement->IsColumnNull(2) ||
            !statement->GetColumnText(0, file) || line < 0 || line > std::numeric_limits<std::int32_t>::max()) {
            Debug::DebugManager::LogF("alreadyreaddata deserialize error: row %lld skipped\n",
                                      static_cast<long long>(row));
            continue;
        }
        const std::int64_t value = statement->GetColumnInt64(2);
        const auto lineIndex = static_cast<std::int32_t>(line);
        if (m_files.find(file) == m_files.end() && unopened.find(file) == unopened.end() && !ScanScript(file)) {
            Debug::DebugManager::LogF("alreadyreaddata: script %s cannot be opened; its marks are kept\n",
                                      file.c_str());
            unopened.insert(file);
        }
        // Only the low byte of the stored value counts, and only 1 is read.
        // A line may have several rows (the running game appends the lines
        // read after the whole table was written): any read row makes it read.
        const bool read = (value & 0xFF) == 1;
        if (unopened.find(file) != unopened.end()) {
            const auto [at, added] = m_kept[file].emplace(lineIndex, value);
            if (!added && read)
                at->second = value;
            continue;
        }
        if (read)
            SetReadFlag(file, lineIndex, true);
    }
    if (statement->HasFailed()) {
        // The rows after the failure were never seen: writing the table back
        // would lose them.
        Debug::DebugManager::Log("alreadyreaddata deserialize error: reading stopped early; it is left as it is\n");
        m_loaded = false;
    }
}

bool AlreadyReadTextManager::Save(SQLite::Connection& connection)
{
    if (!m_loaded) {
        Debug::DebugManager::Log("alreadyreaddata serialize error: not written, as it could not be read\n");
        return false;
    }
    SQLite::Transaction transaction(connection);
    if (!transaction.IsActive()) {
        Debug::DebugManager::Log("alreadyreaddata serialize error: no transaction\n");
        return false;
    }
    auto erase = connection.Prepare("delete from alreadyreaddata");
    if (erase == nullptr || !erase->Execute() || !InsertRows(connection)) {
        Debug::DebugManager::Log("alreadyreaddata serialize error\n");
        return false;
    }
    erase.reset();
    const bool nested = transaction.IsNested();
    if (!transaction.Commit())
        return false;
    // Every mark is in the table now, unless a caller's transaction may
    // still roll it back.
    if (!nested)
        m_newMarks.clear();
    return true;
}

bool AlreadyReadTextManager::InsertRows(SQLite::Connection& connection)
{
    auto insert = connection.Prepare("insert into alreadyreaddata (scriptfile, scriptline, value) values (?,?,?)");
    if (insert == nullptr)
        return false;
    auto write = [&](const std::string& file, std::int32_t line, std::int64_t value) {
        return insert->Reset() && insert->BindText(1, file) && insert->BindInt64(2, line) &&
               insert->BindInt64(3, value) && insert->Execute();
    };
    for (const auto& [file, table] : m_files)
        for (const auto& [line, read] : table)
            if (!write(file, line, read ? 1 : 0))
                return false;
    for (const auto& [file, rows] : m_kept)
        for (const auto& [line, value] : rows)
            if (!write(file, line, value))
                return false;
    return true;
}

} // namespace Scenario
