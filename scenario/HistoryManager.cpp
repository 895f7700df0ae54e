/*
 * Keeps the backlog as one string of line-feed-ended records, with each record's start offset and
 * a record count. Add writes voice, speaker, script, line and page text as TAB-separated fields;
 * ReadPage cuts records out by their offsets and ParseEntry splits them again; AddPage also stores
 * the page through the save manager, and Clear empties memory and stored history.
 */
#include "scenario/HistoryManager.h"

#include <algorithm>
#include <iterator>

#include "data/DataBaseManager.h"
#include "data/SaveManager.h"
#include "util/StringUtility.h"

namespace Scenario {

namespace {

// A blank line in a page is one break: one left-to-right pass over
// non-overlapping pairs, so three line feeds leave two.
std::string CollapseBlankLines(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        out.push_back(text[at]);
        if (text[at] == '\n' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
    }
    return out;
}

void AppendField(std::string& record, std::string_view field)
{
    for (char c : field)
        record.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
    record.push_back('\t');
}

} // namespace

void HistoryManager::Add(std::string_view text, std::string_view voice, std::string_view speaker,
                         std::string_view scriptFile, int line)
{
    const std::string collapsed = CollapseBlankLines(text);
    ++m_count;
    // The offset is taken before appending, so record i spans m_starts[i] up to m_starts[i + 1],
    // or up to the end of the log for the last one.
    m_starts.push_back(m_log.size());
    AppendField(m_log, voice);
    AppendField(m_log, speaker == "%name%" ? std::string_view(kHeroineSpeaker) : speaker);
    AppendField(m_log, scriptFile);
    m_log += std::to_string(line);
    m_log.push_back('\t');
    // Records are found by their line feeds; a break inside the page keeps
    // showing as a break in the backlog.
    for (char c : collapsed) {
        if (c == '\n' || c == '\r')
            m_log += "<br>";
        else
            m_log.push_back(c);
    }
    m_log.push_back('\n');
}

size_t HistoryManager::ReadPage(unsigned int first, std::vector<HistoryEntry>& list) const
{
    // A negative count reads as no records.
    const uint64_t count = static_cast<uint64_t>(std::max(m_count, 0));
    uint64_t n = kRecordsPerPage;
    if (static_cast<uint64_t>(first) + n > count)
        n = count;
    if (static_cast<uint64_t>(first) + n > count || n == 0)
        return 0;
    std::vector<HistoryEntry> page(static_cast<size_t>(n));
    for (uint64_t k = 0; k < n; ++k) {
        const size_t record = static_cast<size_t>(first + k);
        const size_t from = m_starts[record];
        const size_t to = record + 1 < m_starts.size() ? m_starts[record + 1] : m_log.size();
        // Each cut keeps the record's closing line feed, which ParseEntry leaves at the end of the
        // text.
        page[static_cast<size_t>(k)].text = m_log.substr(from, to - from);
    }
    ParseEntry(page);
    std::move(page.begin(), page.end(), std::back_inserter(list));
    // The returned size counts every entry in the list, those it held before the call included.
    return list.size();
}

void HistoryManager::ParseEntry(std::vector<HistoryEntry>& list)
{
    for (HistoryEntry& entry : list) {
        const std::string piece = std::move(entry.text);
        entry = HistoryEntry();
        size_t tabs[4] = {}; // set before use; GCC 12 cannot see it
        size_t found = 0;
        // At most four TABs are sought; a TAB in the page text, which Add does not replace, stays
        // part of the text.
        for (size_t from = 0; found < 4; ++found) {
            const size_t at = piece.find('\t', from);
            if (at == std::string::npos)
                break;
            tabs[found] = at;
            from = at + 1;
        }
        if (found == 0) {
            entry.text = piece;
            continue;
        }
        // A record cut short keeps what its TABs delimit; the rest is text.
        auto between = [&](size_t from, size_t to) { return piece.substr(from, to - from); };
        entry.voice = between(0, tabs[0]);
        // For "v\ts\tpage" two TABs are found: voice "v", speaker "s" and text "page"; script and
        // line keep their defaults.
        if (found < 4) {
            if (found >= 2)
                entry.speaker = between(tabs[0] + 1, tabs[1]);
            if (found >= 3)
                entry.scriptFile = between(tabs[1] + 1, tabs[2]);
            entry.text = piece.substr(tabs[found - 1] + 1);
            continue;
        }
        entry.speaker = between(tabs[0] + 1, tabs[1]);
        entry.scriptFile = between(tabs[1] + 1, tabs[2]);
        entry.line = Utility::ReadInt(between(tabs[2] + 1, tabs[3]));
        entry.text = piece.substr(tabs[3] + 1);
    }
}

void HistoryManager::AddPage(std::string_view text, std::string_view voice, std::string_view speaker,
                             std::string_view scriptFile, int line)
{
    Add(text, voice, speaker, scriptFile, line);
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance()) {
        // The id follows the count: after the first page it is kFirstHistoryId, after the third
        // kFirstHistoryId + 2.
        saves->SetNextHistoryId(IO::SaveManager::kFirstHistoryId + m_count - 1);
        saves->SaveHistory();
    }
}

void HistoryManager::Clear()
{
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance()) {
        IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
        // Stored rows are deleted only when the history database is open; with a save manager
        // present, the id restarts either way.
        if (databases != nullptr && databases->GetHistoryDataBase().IsOpen())
            saves->DeleteHistory(databases->GetHistoryDataBase());
        saves->SetNextHistoryId(IO::SaveManager::kFirstHistoryId);
    }
    // Swapping with empty objects also releases the memory, which clear alone would keep.
    std::string().swap(m_log);
    std::vector<size_t>().swap(m_starts);
    m_count = 0;
}

} // namespace Scenario
