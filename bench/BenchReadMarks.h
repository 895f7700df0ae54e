#pragma once

#include <string>

#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"

namespace Bench {

// Read marks of scripts a run never opens, 1,000 lines a script: all kept
// and written back by every writer of the marks.
inline bool StoreReadMarks(SQLite::Connection& save, int count)
{
    SQLite::Transaction transaction(save);
    auto insert = save.Prepare("INSERT INTO alreadyreaddata (scriptfile, scriptline, value) VALUES (?,?,1)");
    if (!transaction.IsActive() || insert == nullptr)
        return false;
    for (int i = 0; i < count; ++i)
        if (!insert->Reset() || !insert->BindText(1, "bench" + std::to_string(i / 1000)) ||
            !insert->BindInt64(2, i % 1000) || !insert->Execute())
            return false;
    insert.reset();
    return transaction.Commit();
}

} // namespace Bench
