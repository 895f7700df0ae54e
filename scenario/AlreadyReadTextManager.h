#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/Singleton.h"

namespace SQLite {
class Connection;
}

namespace Scenario {

// Which text lines of every script the player has read. A text line is one
// that begins with a text tag ("＠", "<monologue", "<mobilephone", and "<"
// with each tag the game names); a page is known by its script and the line
// it begins on. The marks live in memory and in the save database's
// "alreadyreaddata" table, loaded at start-up and written at shutdown, after
// slot saves and by the settings screen.
class AlreadyReadTextManager : public Utility::Singleton<AlreadyReadTextManager> {
public:
    AlreadyReadTextManager();
    ~AlreadyReadTextManager() override;

    // The three fixed text tags, then "<" and each name of the list, split at
    // runs of commas and blanks.
    void SetTextTags(std::string_view delimiters);
    const std::vector<std::string>& GetTextTags() const { return m_textTags; }

    // Records the text lines of a script once. False when it cannot be
    // opened (nothing is recorded; a later call tries again).
    bool ScanScript(const std::string& file);
    void MarkRead(const std::string& file, std::int32_t line);
    bool IsRead(const std::string& file, std::int32_t line) const;
    void SetReadFlag(const std::string& file, std::int32_t line, bool flag);
    void Clear();

    // Replaces the marks with the table's. A table that cannot be read is
    // remembered, and Save then writes nothing, so one run never replaces
    // the player's marks with its own few.
    void Load(SQLite::Connection& connection);
    // Rewrites the table in one transaction (a savepoint inside a caller's).
    bool Save(SQLite::Connection& connection);
    // The lines marked read since the last take (or the last whole Save),
    // in the order they were read: what the running game appends to the
    // table. Loading takes a line as read when any of its rows says so.
    using Line = std::pair<std::string, std::int32_t>;
    bool HasNewMarks() const { return !m_newMarks.empty(); }
    std::vector<Line> TakeNewMarks();
    // The rows alone, for a caller that runs its own transaction.
    bool InsertRows(SQLite::Connection& connection);
    bool IsLoaded() const { return m_loaded; }

private:
    using LineTable = std::map<std::int32_t, bool>;
    bool ReadScript(const std::string& file, LineTable& table) const;

    std::map<std::string, LineTable, std::less<>> m_files;
    // Rows of scripts that could not be opened in this run, kept as they
    // were read (line -> stored value) and written back unchanged.
    std::map<std::string, std::map<std::int32_t, std::int64_t>, std::less<>> m_kept;
    std::vector<Line> m_newMarks;
    std::vector<std::string> m_textTags;
    bool m_loaded = true;
};

} // namespace Scenario
