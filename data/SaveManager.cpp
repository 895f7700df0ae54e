#include "data/SaveManager.h"

#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "debug/DebugManager.h"

namespace IO {
namespace {

// The play-state tables, in the order a state is deleted and written; the
// first names its id "id", the others "playdata_id".
constexpr const char* kPlayStateTables[] = {
    "playdata", "playvariable", "objectdata", "accessorydata", "animationdata", "sounddata", "effectdata",
    "waitingcommand",
};

} // namespace

bool SaveManager::DeletePlayData(SQLite::Connection& connection, int id) { return DeleteRange(connection, id, id); }

bool SaveManager::DeleteQuickSaves(SQLite::Connection& connection)
{
    return DeleteRange(connection, kFirstQuickSaveId, kLastQuickSaveId);
}

bool SaveManager::DeleteRange(SQLite::Connection& connection, int first, int last)
{
    return SQLite::WriteInTransaction(connection, "delete playdata", [&] {
        for (const char* table : kPlayStateTables) {
            const std::string column = table == kPlayStateTables[0] ? "id" : "playdata_id";
            const std::string sql =
                std::string("delete from ") + table + " where " + column + " >= ? and " + column + " <= ?";
            auto statement = connection.Prepare(sql);
            if (statement == nullptr || !statement->BindInt(1, first) || !statement->BindInt(2, last) ||
                !statement->Execute()) {
                Debug::DebugManager::LogF("delete playdata error(%s)", sql.c_str());
                return false;
            }
        }
        return true;
    });
}

} // namespace IO
