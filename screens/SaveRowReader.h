#pragma once

#include <ctime>
#include <memory>
#include <optional>

namespace SQLite {
class PreparedStatement;
}

namespace Scenes {

// The rows of the save database's playdata that the save screens list, read
// id by id over one statement. A table that cannot be read is logged once,
// as "<screen>: playdata not read; the <rows> show empty", and every id then
// reads as empty.
class SaveRowReader {
public:
    struct Row {
        // Empty, logged, when the stored date cannot be read.
        std::optional<std::time_t> time;
        int route = 0;
    };

    SaveRowReader(const char* screen, const char* rows);
    ~SaveRowReader();

    // False for an id without a row, or when the table was not read.
    bool Read(int id, Row& row);

private:
    const char* m_screen;
    std::unique_ptr<SQLite::PreparedStatement> m_statement;
};

} // namespace Scenes
