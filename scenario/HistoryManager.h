#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/Singleton.h"

namespace Scenario {

// One record of the backlog, split into its fields. The text keeps the
// record's closing line feed.
struct HistoryEntry {
    std::string voice;
    std::string text;
    std::string speaker;
    int line = 0;
    std::string scriptFile;
};

// The backlog of the running scenario: one record per finished page, in the
// order the pages were read, each paired with a return point saved under
// the history id 500 + its number. A record is the voice, the speaker, the
// script file, the line and the text separated by TAB and ended by LF; the
// log lives only in memory.
//
// The records sit back to back in one text with a zero byte after the
// last, and the start of each is remembered, so adding a record costs its
// own length and a page read goes straight to its first record.
class HistoryManager : public Utility::Singleton<HistoryManager> {
public:
    static constexpr int kRecordsPerPage = 4;
    static constexpr const char* kHeroineSpeaker = "__heroine__";
    static constexpr const char* kMonologueSpeaker = "__monologue__";
    static constexpr const char* kSceneBackSpeaker = "__sceneback__";

    HistoryManager() = default;
    ~HistoryManager() override = default;

    // Appends one record. A blank line in the text ("\n\n") counts as one
    // break; the speaker "%name%" is stored as the heroine's mark. Record
    // separators cannot enter a field: a line break left in the text becomes
    // "<br>", a TAB or line break in any other field a blank.
    void Add(std::string_view text, std::string_view voice, std::string_view speaker, std::string_view scriptFile,
             int line);
    // Appends one record as Add does and saves the play state as its return
    // point, under 500 + the record's number: whoever dropped the return
    // points while the log stayed (a scenario scene that ended), a record and
    // its return point share their number.
    void AddPage(std::string_view text, std::string_view voice, std::string_view speaker,
                 std::string_view scriptFile, int line);
    // Appends up to four parsed records starting with record `first`: four,
    // or every record when the log holds fewer than four and `first` is 0.
    // A start that does not leave that many adds nothing. The list's size.
    size_t ReadPage(unsigned int first, std::vector<HistoryEntry>& list) const;
    // Splits the text of every entry of the list into its fields.
    static void ParseEntry(std::vector<HistoryEntry>& list);
    // Empties the log and every return point.
    void Clear();

    int GetCount() const { return m_count; }
    int GetLength() const { return static_cast<int>(m_log.size()); }
    // The records back to back, followed by a zero byte.
    const char* GetLog() const { return m_log.c_str(); }

private:
    std::string m_log;
    // Where each record starts in the log.
    std::vector<size_t> m_starts;
    int m_count = 0;
};

} // namespace Scenario
