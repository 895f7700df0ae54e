// What the manager keeps beside the sounds in play: the sounds of a play
// state (table "sounddata" of the save and history databases), and the sounds
// opened ahead of the tags that load them.
#include <algorithm>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "data/FileManager.h"
#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SQLiteTransaction.h"
#include "debug/DebugManager.h"

namespace Audio {

void SoundManager::Prefetch(const std::string& name, int type)
{
    std::string normalized;
    if (name.empty() || !m_mixer || !IsValidSoundType(type) || !IO::FileManager::NormalizeResourceName(name, normalized))
        return;
    {
        std::lock_guard lock(m_preparedLock);
        if (m_preparedClosed)
            return;
        for (const Prepared& entry : m_prepared)
            if (entry.type == type && entry.name == name)
                return;
    }
    // A file that does not open now is not kept as failed: its tag's Load
    // tries again (the file may be there by then, or room for its buffers)
    // and logs what it finds, so the failure is told once, by the tag.
    auto sound = std::make_unique<Sound>(type);
    std::string failure;
    if (!sound->Open(*m_mixer, MakeSoundPath(type, name), false, &failure))
        return;
    std::vector<std::unique_ptr<Sound>> dropped;
    {
        std::lock_guard lock(m_preparedLock);
        if (m_preparedClosed) {
            dropped.push_back(std::move(sound));
        } else {
            m_prepared.push_back({name, type, std::move(sound)});
            auto drop = [&](std::deque<Prepared>::iterator at) {
                dropped.push_back(std::move(at->sound));
                m_prepared.erase(at);
            };
            const auto isMusic = [](const Prepared& entry) { return entry.type == Bgm; };
            while (static_cast<size_t>(std::count_if(m_prepared.begin(), m_prepared.end(), isMusic)) > kMaxPreparedMusic)
                drop(std::find_if(m_prepared.begin(), m_prepared.end(), isMusic));
            while (m_prepared.size() > kMaxPrepared)
                drop(m_prepared.begin());
        }
    }
    CloseAll(dropped);
}

bool SoundManager::IsPrepared(const std::string& name, int type) { return FindPrepared(name, type) != nullptr; }

const Sound* SoundManager::FindPrepared(const std::string& name, int type)
{
    std::lock_guard lock(m_preparedLock);
    for (const Prepared& entry : m_prepared)
        if (entry.type == type && entry.name == name)
            return entry.sound.get();
    return nullptr;
}

bool SoundManager::TakePrepared(const std::string& name, int type, std::unique_ptr<Sound>& sound)
{
    std::lock_guard lock(m_preparedLock);
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it) {
        if (it->type != type || it->name != name)
            continue;
        sound = std::move(it->sound);
        m_prepared.erase(it);
        return true;
    }
    return false;
}

void SoundManager::ClosePrepared()
{
    std::vector<std::unique_ptr<Sound>> dropped;
    {
        std::lock_guard lock(m_preparedLock);
        m_preparedClosed = true;
        for (Prepared& entry : m_prepared)
            dropped.push_back(std::move(entry.sound));
        m_prepared.clear();
    }
    CloseAll(dropped);
}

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
