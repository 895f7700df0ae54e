// The sounds of a play state: table "sounddata" of the save and history
// databases.
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SQLiteTransaction.h"
#include "debug/DebugManager.h"

namespace Audio {

bool SoundManager::Serialize(SQLite::Connection& connection, int playdataId)
{
    // A failed save leaves the rows it found: the transaction rolls back
    // unless every row was written.
    const bool written = SQLite::WriteInTransaction(connection, "sound serialize", [&] {
        auto remove = connection.Prepare("DELETE FROM sounddata WHERE playdata_id = ?");
        if (!remove || !remove->BindInt(1, playdataId) || !remove->Execute())
            return false;
        remove.reset();
        auto insert = connection.Prepare(
            "INSERT INTO sounddata (playdata_id, filename, type, loop, is_pause) VALUES (?, ?, ?, ?, ?)");
        if (!insert)
            return false;

        std::lock_guard lock(m_lock);
        for (const auto& [name, sound] : m_sounds) {
            // Music, and effects that loop, outlive the moment; voices and
            // one-shot effects do not, and neither does what is fading out.
            const int type = sound->GetType();
            const bool kept = type == Bgm || (type == Se && sound->GetLoopFlag() != 0);
            if (!kept || sound->GetState() == Sound::FadingOut)
                continue;
            const bool row = insert->Reset() && insert->BindInt(1, playdataId) && insert->BindText(2, name) &&
                             insert->BindInt(3, type) && insert->BindInt(4, sound->GetLoopFlag()) &&
                             insert->BindInt(5, sound->IsPaused() ? 1 : 0) && insert->Execute();
            if (!row)
                return false;
        }
        return true;
    });
    if (!written)
        Debug::DebugManager::LogF("sound serialize error(%d)", playdataId);
    return written;
}

void SoundManager::Deserialize(SQLite::Connection& connection, int playdataId)
{
    ReleaseAll();
    auto select = connection.Prepare("SELECT filename, type, loop, is_pause FROM sounddata WHERE playdata_id = ?");
    if (!select || !select->BindInt(1, playdataId)) {
        Debug::DebugManager::LogF("sound deserialize error(%d)", playdataId);
        return;
    }
    struct Row {
        std::string name;
        int type;
        int loop;
    };
    std::vector<Row> rows;
    bool musicPaused = false;
    while (select->Step().IsRow()) {
        Row row{select->GetColumnText(0), select->GetColumnInt(1), select->GetColumnInt(2)};
        if (row.type == Bgm && select->GetColumnInt(3) != 0)
            musicPaused = true;
        rows.push_back(std::move(row));
    }
    select.reset();

    for (const Row& row : rows) {
        if (!Load(row.name, row.type, false, true))
            continue;
        std::lock_guard lock(m_lock);
        if (Sound* sound = FindLocked(row.name))
            sound->SetLoopFlag(row.loop);
    }
    if (musicPaused)
        PauseType(Bgm);
    else
        PlayType(Bgm, false);
    PlayType(Se, false);
}

} // namespace Audio
