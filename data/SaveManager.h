#pragma once

#include "util/Singleton.h"

namespace SQLite { class Connection; }

namespace IO {

// Stores play states under playdata ids across the eight play-state tables:
// 0 to 99 the player's slots, 100 to 200 the quick-save ring, 500 and up the
// backlog's return points (in the history database).
class SaveManager : public Utility::Singleton<SaveManager> {
public:
    static constexpr int kFirstQuickSaveId = 100;
    static constexpr int kLastQuickSaveId = 200;

    SaveManager() = default;
    ~SaveManager() override = default;

    // Removes one id from every play-state table. The eight deletions are one
    // transaction (savepoint inside a caller's), so a slot is never left half
    // deleted. True when it committed.
    bool DeletePlayData(SQLite::Connection& connection, int id);
    // The same for the whole quick-save ring, ids 100 to 200.
    bool DeleteQuickSaves(SQLite::Connection& connection);

private:
    bool DeleteRange(SQLite::Connection& connection, int first, int last);
};

} // namespace IO
