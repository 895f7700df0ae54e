/*
 * Helpers shared by the loading commands. Resource names are normalised, and a refused name is
 * logged with the calling tag. A missing object manager falls back to the current scene's. A
 * play-state row is inserted inside a transaction, and the call answers the new row id.
 */
#include "scenario/commands/LoaderSupport.h"

#include "data/FileManager.h"
#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "debug/DebugManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace Scenario {

bool ResourceName(std::string_view name, const char* tag, std::string& relative)
{
    if (IO::FileManager::NormalizeResourceName(name, relative))
        return true;
    // The name is printed with %.*s and its size because a string_view need not end in a null
    // character.
    Debug::DebugManager::LogF("%s: bad resource name.(%.*s)", tag, static_cast<int>(name.size()), name.data());
    return false;
}

Objects::ObjectManager* ManagerOrCurrent(Objects::ObjectManager* manager)
{
    if (manager != nullptr)
        return manager;
    Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    // A missing scene manager and a missing current scene both give null.
    Scenes::Scene* current = scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
    return current != nullptr ? &current->GetObjectManager() : nullptr;
}

int64_t InsertPlayStateRow(SQLite::Connection& connection, const char* table, int playdataId, const char* sql,
                           const std::function<bool(SQLite::PreparedStatement&)>& bind)
{
    // The id is set only after a successful execute, so any failed step leaves it 0.
    int64_t rowId = 0;
    const bool written = SQLite::WriteInTransaction(connection, table, [&] {
        auto insert = connection.Prepare(sql);
        // Returning false reports the write as failed when prepare gives no statement, the binder
        // refuses, or execution fails.
        if (insert == nullptr || !bind(*insert) || !insert->Execute())
            return false;
        rowId = connection.GetLastInsertRowId();
        return true;
    });
    // Both are needed: a transaction reported as written that yields id 0 is still logged and
    // answers 0.
    if (written && rowId > 0)
        return rowId;
    Debug::DebugManager::LogF("%s serialize error(%d)", table, playdataId);
    return 0;
}

} // namespace Scenario
