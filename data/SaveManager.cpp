/*
 * Saves and loads play states by id across the play-state tables of a SQLite connection, and keeps
 * each slot's thumbnail file beside them. SaveToSlot and SaveHistory check the id and pick the
 * database. SaveState then prepares a pending thumbnail, finishes any quick-save deletion still
 * owed, writes every row in one transaction through WriteState, updates the id bookkeeping and
 * only then renames the picture into place. LoadSlot and Load check CanLoad before tearing
 * anything down, then restore the data layer and the participant's state in a fixed order.
 * Deleting the quick-save ring may be handed to the writer's thread as a future plus a shared
 * atomic claim, and every reader or writer of the ring settles it first through
 * FinishQuickSaveDeletion.
 */
#include "data/SaveManager.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "audio/SoundManager.h"
#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "data/SettingManager.h"
#include "data/SystemDataWriter.h"
#include "data/VariableManager.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "platform/AtomicFile.h"
#include "platform/ImageCodec.h"
#include "platform/RasterTexture.h"

namespace IO {
namespace {

// The play-state tables, in the order a state is deleted and written; the
// first names its id "id", the others "playdata_id".
constexpr const char* kPlayStateTables[] = {
    "playdata", "playvariable", "objectdata", "accessorydata", "animationdata", "sounddata", "effectdata",
    "waitingcommand",
};

// A slot's new thumbnail waits under this name until its rows are committed;
// whatever a killed process left with it is removed at the next start.
constexpr const char* kPendingThumbnailPrefix = ".thumbnail-save.";

// Without a file manager the folder is empty, so the constructor skips removing temporaries and
// paths become bare file names.
std::string SaveFolderOfFileManager()
{
    const FileManager* files = FileManager::GetInstance();
    return files != nullptr ? files->GetPath(FolderKind::SaveData) : std::string();
}

// Accepts 0 to 200 (player slots and the quick-save ring) and 500 up. For example 150 and 600
// pass, while -1 and 250 are refused.
bool IsSavableId(int id)
{
    return id >= 0 && (id <= SaveManager::kLastQuickSaveId || id >= SaveManager::kFirstHistoryId);
}

// 100 to 200 inclusive, so the ring holds 101 ids.
bool IsQuickSaveId(int id) { return id >= SaveManager::kFirstQuickSaveId && id <= SaveManager::kLastQuickSaveId; }

} // namespace

// Used in log lines; the data steps are named after the table they mainly fill.
const char* SaveManager::StepName(SaveStep step)
{
    switch (step) {
    case SaveStep::Thumbnail: return "thumbnail";
    case SaveStep::Delete: return "delete";
    case SaveStep::DelayedCommands: return "waitingcommand";
    case SaveStep::PlayData: return "playdata";
    case SaveStep::Variables: return "playvariable";
    case SaveStep::Sounds: return "sounddata";
    case SaveStep::Objects: return "objectdata";
    case SaveStep::Commit: return "commit";
    case SaveStep::Rename: return "rename";
    }
    return "?";
}

SaveManager::SaveManager() : SaveManager(SaveFolderOfFileManager()) {}

// The trailing slash lets GetThumbnailPath and GetCapturePath concatenate names directly, so
// "save" becomes "save/". The temporaries are looked for in the folder without that slash.
SaveManager::SaveManager(std::string saveFolder) : m_saveFolder(std::move(saveFolder))
{
    if (!m_saveFolder.empty() && m_saveFolder.back() != '/')
        m_saveFolder += '/';
    if (!m_saveFolder.empty())
        Platform::RemoveStaleTemporaries(m_saveFolder.substr(0, m_saveFolder.size() - 1), kPendingThumbnailPrefix);
}

// For example, a stored 150 gives 150, while 0, 201 or a missing preference gives 100.
int SaveManager::GetQuickSaveId()
{
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    const int last = preference != nullptr ? preference->lastquicksaveid : 0;
    // Only an id of the ring: anything else could overwrite a player's slot.
    return last >= kFirstQuickSaveId && last <= kLastQuickSaveId ? last : kFirstQuickSaveId;
}

// Ids below 500 get a thumbnail. An id of 500 or more passed here is saved into the save database,
// not the history one.
bool SaveManager::SaveToSlot(int id)
{
    if (!IsSavableId(id)) {
        Debug::DebugManager::LogF("save id refused(%d)", id);
        return false;
    }
    DataBaseManager* databases = DataBaseManager::GetInstance();
    if (databases == nullptr) {
        Debug::DebugManager::LogF("save error: no save database(%d)", id);
        return false;
    }
    return SaveState(databases->GetSaveDataBase(), id, id < kFirstHistoryId);
}

// A value below 1 counts as unset and restarts at 500. Return points never get a thumbnail.
bool SaveManager::SaveHistory()
{
    const int id = m_nextHistoryId < 1 ? kFirstHistoryId : m_nextHistoryId;
    // The backlog addresses return points by page number + 500: a page whose
    // save failed keeps its number, so the later pages keep theirs.
    m_nextHistoryId = id + 1;
    DataBaseManager* databases = DataBaseManager::GetInstance();
    if (databases == nullptr) {
        Debug::DebugManager::LogF("save error: no history database(%d)", id);
        return false;
    }
    return SaveState(databases->GetHistoryDataBase(), id, false);
}

// The order matters. The thumbnail is made first, so a failed capture changes nothing. The ring's
// owed deletion runs before writing, so it cannot erase this quick save. Bookkeeping happens only
// after the commit. A failed rename still returns false even though the rows are committed.
bool SaveManager::SaveState(SQLite::Connection& connection, int id, bool withThumbnail)
{
    // The new picture is written beside the old one before the rows change
    // and renamed over it only once they are committed.
    std::string pending;
    if (withThumbnail) {
        Step(SaveStep::Thumbnail);
        bool ok = true;
        // An empty result with ok true means no new picture: a quick save without a capture keeps
        // whatever thumbnail file it had.
        pending = PrepareThumbnail(id, ok);
        if (!ok) {
            Debug::DebugManager::LogF("save failed at %s(%d)", StepName(SaveStep::Thumbnail), id);
            return false;
        }
    }
    // Only a default; WriteState always sets it before returning false.
    SaveStep failed = SaveStep::Commit;
    if (IsQuickSaveId(id)) {
        // The last run's ring goes before this run's quick save is written.
        FinishQuickSaveDeletion(connection);
        // Set before writing and left set if the write fails, so the next DeleteQuickSaves still
        // runs on the database.
        m_quickSavesMayExist = true;
    }
    if (!WriteState(connection, id, failed)) {
        Debug::DebugManager::LogF("save failed at %s(%d)", StepName(failed), id);
        // Removes the temporary now rather than leaving it for the next start's cleanup.
        if (!pending.empty())
            ::unlink(pending.c_str());
        return false;
    }

    // Bookkeeping only for a committed save: a failed quick save is retried
    // on the same id.
    if (id >= kFirstHistoryId) {
        // SaveToSlot with such an id also moves the history counter: saving 520 makes the next
        // return point 521.
        m_nextHistoryId = id + 1;
    } else if (Variable::Preference* preference = Variable::Preference::GetInstance()) {
        // Player slots record the last slot. A quick save points at the next ring id: 150 records
        // 151, and 200 wraps to 100.
        if (id < kSlotCount)
            preference->lastsaveid = id;
        else
            preference->lastquicksaveid = id < kLastQuickSaveId ? id + 1 : kFirstQuickSaveId;
    }

    if (pending.empty())
        return true;
    Step(SaveStep::Rename);
    std::string error;
    if (!Platform::RenameOver(pending, GetThumbnailPath(id), error)) {
        // The rows are saved; only the picture is the old one.
        Debug::DebugManager::LogF("save failed at %s(%d): %s", StepName(SaveStep::Rename), id, error.c_str());
        return false;
    }
    return true;
}

bool SaveManager::WriteState(SQLite::Connection& connection, int id, SaveStep& failed)
{
    // The guard rolls back unless Commit is reached. A transaction that cannot begin is reported
    // as the Delete step.
    SQLite::Transaction transaction(connection);
    if (!transaction.IsActive()) {
        failed = SaveStep::Delete;
        return false;
    }
    // Read once, before any row is written, and handed to the playdata writer.
    const std::string textBoxName = m_participant != nullptr ? m_participant->GetCurrentTextBoxName() : "";
    // Delete comes first, so the id's old rows in all eight tables go before new ones are written.
    // A missing singleton or participant counts as success, so its step writes nothing.
    const struct {
        SaveStep step;
        std::function<bool()> write;
    } steps[] = {
        {SaveStep::Delete, [&] { return DeletePlayData(connection, id); }},
        {SaveStep::DelayedCommands,
         [&] { return m_participant == nullptr || m_participant->SaveDelayedCommands(connection, id); }},
        {SaveStep::PlayData,
         [&] {
             auto* playData = Variable::PlayData::GetInstance();
             return playData == nullptr || playData->Serialize(connection, id, textBoxName);
         }},
        {SaveStep::Variables,
         [&] {
             auto* variables = Variable::VariableManager::GetInstance();
             return variables == nullptr || variables->Serialize(connection, id);
         }},
        {SaveStep::Sounds,
         [&] {
             auto* sounds = Audio::SoundManager::GetInstance();
             return sounds == nullptr || sounds->Serialize(connection, id);
         }},
        {SaveStep::Objects, [&] { return m_participant == nullptr || m_participant->SaveObjects(connection, id); }},
    };
    for (const auto& [step, write] : steps) {
        Step(step);
        if (!write()) {
            failed = step;
            return false; // the guard rolls the whole save back
        }
    }
    Step(SaveStep::Commit);
    // A commit that fails is logged as the commit step.
    failed = SaveStep::Commit;
    return transaction.Commit();
}

// Each side must lie in 1 to 4096. For example, 160x90 passes, while 0x90 or 5000x90 is logged and
// refused.
bool SaveManager::ThumbnailSize(int& width, int& height) const
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr)
        return false;
    width = settings->System.Save.ThumnailSize.Width;
    height = settings->System.Save.ThumnailSize.Height;
    if (width <= 0 || height <= 0 || width > kMaxThumbnailSide || height > kMaxThumbnailSide) {
        Debug::DebugManager::LogF("settings error: thumbnail size %dx%d", width, height);
        return false;
    }
    return true;
}

// Returns the temporary file's path with ok true, or empty with ok false on any error. The bytes
// come from the capture file if it exists; otherwise a player slot gets a blank PNG and a quick
// save gets nothing.
std::string SaveManager::PrepareThumbnail(int id, bool& ok) const
{
    ok = false;
    std::string bytes;
    std::string error;
    const std::string capture = GetCapturePath();
    if (Platform::FileExists(capture)) {
        if (!Platform::ReadWholeFile(capture, bytes, error)) {
            Debug::DebugManager::LogF("thumbnail read error(%s): %s", capture.c_str(), error.c_str());
            return {};
        }
    } else if (id < kSlotCount) {
        // A player slot always gets a picture of its own: without a capture
        // a blank one stands in, so the slot never shows an older save's.
        int width = 0, height = 0;
        if (!ThumbnailSize(width, height))
            return {};
        Debug::DebugManager::LogF("no capture, blank thumbnail(%d)", id);
        // Every pixel is zero in all four bytes, and the row stride is width * 4 bytes.
        const std::vector<uint32_t> blank(static_cast<size_t>(width) * height, 0);
        if (!Platform::ImageCodec::EncodePng(blank.data(), width, height, width * 4, bytes))
            return {};
    } else {
        ok = true; // a quick save without a capture keeps no picture
        return {};
    }
    std::string pending = Platform::WriteTemporaryFile(m_saveFolder.substr(0, m_saveFolder.size() - 1),
                                                       kPendingThumbnailPrefix, bytes, error);
    if (pending.empty()) {
        Debug::DebugManager::LogF("thumbnail write error(%d): %s", id, error.c_str());
        return {};
    }
    ok = true;
    return pending;
}

// First the playdata row must exist, then the participant must accept the saved script file.
// Reading a ring id first settles any owed deletion.
bool SaveManager::CanLoad(int id, SQLite::Connection& connection)
{
    if (IsQuickSaveId(id))
        FinishQuickSaveDeletion(connection);
    if (!Variable::PlayData::HasRow(connection, id)) {
        Debug::DebugManager::LogF("no playdata(%d)", id);
        return false;
    }
    if (m_participant != nullptr) {
        const std::string script = Variable::PlayData::ReadScriptFile(connection, id);
        if (!m_participant->CanResume(script)) {
            Debug::DebugManager::LogF("playdata(%d): its script \"%s\" does not open; not loaded\n", id,
                                      script.c_str());
            return false;
        }
    }
    return true;
}

bool SaveManager::Load(int id, SQLite::Connection& connection)
{
    // Nothing is torn down for a state that is not there or cannot go on.
    if (!CanLoad(id, connection))
        return false;
    // Delayed commands are read before the data layer's rows, and objects and effects after them.
    if (m_participant != nullptr) {
        m_participant->PrepareLoad();
        m_participant->ClearObjects();
        m_participant->LoadDelayedCommands(connection, id);
    }
    if (auto* playData = Variable::PlayData::GetInstance())
        playData->Deserialize(connection, id);
    if (auto* variables = Variable::VariableManager::GetInstance())
        variables->Deserialize(connection, id);
    // Only BGM, SE and voice are released before the saved sounds are read.
    if (auto* sounds = Audio::SoundManager::GetInstance()) {
        for (int type : {Audio::Bgm, Audio::Se, Audio::Voice})
            sounds->ReleaseType(type);
        sounds->Deserialize(connection, id);
    }
    if (m_participant != nullptr) {
        m_participant->LoadObjects(connection, id);
        m_participant->LoadEffects(connection, id);
        return m_participant->ResumeFromPlayData();
    }
    return true;
}

bool SaveManager::LoadSlot(int id)
{
    DataBaseManager* databases = DataBaseManager::GetInstance();
    if (databases == nullptr)
        return false;
    SQLite::Connection& save = databases->GetSaveDataBase();
    // Checked before the sounds stop and the history is emptied, so a refused load changes
    // nothing. Load checks again, on the same connection.
    if (!CanLoad(id, save))
        return false;
    if (auto* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseAll();
    // The deletion's result is not checked; the counter restarts at 500 either way.
    DeleteHistory(databases->GetHistoryDataBase());
    m_nextHistoryId = kFirstHistoryId;
    if (m_participant != nullptr)
        m_participant->ClearBacklog();
    return Load(id, save);
}

bool SaveManager::Exists(int id, SQLite::Connection& connection)
{
    if (IsQuickSaveId(id))
        FinishQuickSaveDeletion(connection);
    // Looks only at the playdata table. Step is true when a matching row came back.
    auto statement = connection.Prepare("select id from playdata where id = ?");
    return statement != nullptr && statement->BindInt(1, id) && statement->Step();
}

bool SaveManager::HasThumbnail(int id) const
{
    const std::string path = GetThumbnailPath(id);
    return !path.empty() && Platform::FileExists(path);
}

// One id is the range [id, id].
bool SaveManager::DeletePlayData(SQLite::Connection& connection, int id) { return DeleteRange(connection, id, id); }

// Taking the old future blocks until the old writer's thread has answered.
void SaveManager::SetWriter(SystemDataWriter* writer)
{
    // The writer's thread runs all it was handed before it stops.
    if (writer != m_writer && m_handedDeletion.valid())
        EndHandedDeletion(m_handedDeletion.get());
    m_writer = writer;
}

// A handed deletion still running counts as done. A finished one has its answer taken first. Then
// a ring known to be empty is left alone. Otherwise the deletion goes to a running writer, or runs
// here when there is none or Post gives no valid future.
bool SaveManager::DeleteQuickSaves(SQLite::Connection& connection)
{
    if (m_handedDeletion.valid()) {
        // Still with the writer: nothing of the ring can have been written
        // since it was handed over, so it deletes all there is.
        if (m_handedDeletion.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return true;
        EndHandedDeletion(m_handedDeletion.get());
    }
    if (!m_quickSavesMayExist)
        return true;
    if (m_writer != nullptr && m_writer->IsRunning()) {
        auto claim = std::make_shared<std::atomic<bool>>(false);
        // Whichever side flips the claim first runs the deletion. If the caller got there first,
        // this task reports success without deleting.
        std::future<bool> deleted = m_writer->Post([claim](SQLite::Connection& writer) {
            // A reader of the ring that came first deleted it on its own connection.
            return claim->exchange(true) || DeleteRange(writer, kFirstQuickSaveId, kLastQuickSaveId);
        });
        if (deleted.valid()) {
            m_handedDeletion = std::move(deleted);
            m_deletionClaim = std::move(claim);
            m_quickSavesMayExist = false;
            return true;
        }
    }
    // The flag stays true when the direct deletion fails, so the next call tries again.
    m_quickSavesMayExist = !DeleteRange(connection, kFirstQuickSaveId, kLastQuickSaveId);
    return !m_quickSavesMayExist;
}

// If the claim was already set, the writer's thread took the task, so get() waits for its answer.
// Otherwise setting the claim here makes the thread skip the task, and the deletion runs on this
// connection.
void SaveManager::FinishQuickSaveDeletion(SQLite::Connection& connection)
{
    if (!m_handedDeletion.valid())
        return;
    if (m_deletionClaim->exchange(true)) {
        EndHandedDeletion(m_handedDeletion.get());
        return;
    }
    // The writer's thread had not begun it, and now leaves it.
    m_handedDeletion = {};
    EndHandedDeletion(DeleteRange(connection, kFirstQuickSaveId, kLastQuickSaveId));
}

// Clears both the future and the claim. A failed deletion marks the ring as possibly filled again.
void SaveManager::EndHandedDeletion(bool deleted)
{
    m_handedDeletion = {};
    m_deletionClaim.reset();
    if (deleted)
        return;
    m_quickSavesMayExist = true;
    Debug::DebugManager::Log("quick saves not deleted: tried again at the next deletion");
}

bool SaveManager::DeleteHistory(SQLite::Connection& connection)
{
    // Every id from 500 up to the largest int.
    return DeleteRange(connection, kFirstHistoryId, INT_MAX);
}

// Both bounds are inclusive; for example, the ring is 100 to 200. The eight deletes share one
// transaction, so the first failure returns false and rolls back those already run.
bool SaveManager::DeleteRange(SQLite::Connection& connection, int first, int last)
{
    return SQLite::WriteInTransaction(connection, "delete playdata", [&] {
        for (const char* table : kPlayStateTables) {
            // Compares pointers: only the first entry of the same array matches, and it uses the
            // "id" column.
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

// Lowercase hex, at least two digits. For example, 5 gives "05.qvei", 255 gives "ff.qvei" and 500
// gives "1f4.qvei". Sixteen bytes hold the eight hex digits of any int plus the suffix.
std::string SaveManager::GetThumbnailPath(int id) const
{
    if (id < 0)
        return {};
    char name[16];
    std::snprintf(name, sizeof name, "%02x.qvei", id);
    return m_saveFolder + name;
}

bool SaveManager::CaptureThumbnail()
{
    Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Platform::TexturePtr frame = graphics != nullptr ? graphics->CaptureScreen(false) : nullptr;
    if (frame == nullptr) {
        Debug::DebugManager::Log("thumbnail capture error");
        return false;
    }
    return StoreCapture(*frame);
}

bool SaveManager::StoreCapture(Platform::RasterTexture& frame)
{
    int width = 0, height = 0;
    if (!ThumbnailSize(width, height))
        return false;
    Platform::LockedRect locked;
    // Locked read-only for MakeThumbnail, and unlocked before the file write.
    if (frame.LockRect(locked, nullptr, Platform::RasterTexture::LockReadOnly) != Platform::GfxResult::Ok) {
        Debug::DebugManager::Log("thumbnail capture error");
        return false;
    }
    const std::string bytes = MakeThumbnail(static_cast<const uint32_t*>(locked.bits), frame.Width(), frame.Height(),
                                            locked.pitch, width, height);
    frame.UnlockRect();
    std::string error;
    // When the bytes are empty, the logged error text is empty too.
    if (bytes.empty() || !Platform::ReplaceFile(GetCapturePath(), bytes, error)) {
        Debug::DebugManager::LogF("thumbnail capture error: %s", error.c_str());
        return false;
    }
    return true;
}

// Rejects null pixels or any size of zero or less by returning an empty string.
std::string SaveManager::MakeThumbnail(const uint32_t* pixels, int width, int height, int pitchBytes,
                                       int thumbnailWidth, int thumbnailHeight)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || thumbnailWidth <= 0 || thumbnailHeight <= 0)
        return {};
    // Each target pixel is the plain average of the source pixels its area
    // covers (at least one), after opaque black became transparent black.
    std::vector<uint32_t> target(static_cast<size_t>(thumbnailWidth) * thumbnailHeight);
    for (int ty = 0; ty < thumbnailHeight; ++ty) {
        // Box bounds are computed in 64 bits so that ty * height cannot overflow. For 720 rows
        // into 90, ty 1 covers rows 8 to 15.
        const int y0 = static_cast<int>(int64_t{ty} * height / thumbnailHeight);
        // The max keeps at least one row when upscaling. For 2 rows into 4, ty 1 gives y0 0 and y1
        // 1.
        const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{ty + 1} * height / thumbnailHeight));
        for (int tx = 0; tx < thumbnailWidth; ++tx) {
            const int x0 = static_cast<int>(int64_t{tx} * width / thumbnailWidth);
            const int x1 = std::max(x0 + 1, static_cast<int>(int64_t{tx + 1} * width / thumbnailWidth));
            uint64_t sum[4] = {};
            for (int y = y0; y < y1; ++y) {
                // The pitch is in bytes and may exceed width * 4, so rows are stepped through a
                // byte pointer.
                const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                                    int64_t{y} * pitchBytes);
                for (int x = x0; x < x1; ++x) {
                    // Only the exact value 0xFF000000, full alpha with zero colour bytes, becomes
                    // fully zero.
                    const uint32_t p = row[x] == 0xFF000000u ? 0u : row[x];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (c * 8)) & 0xFF;
                }
            }
            const uint64_t count = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            uint32_t value = 0;
            for (int c = 0; c < 4; ++c)
                value |= static_cast<uint32_t>((sum[c] + count / 2) / count) << (c * 8);
            target[static_cast<size_t>(ty) * thumbnailWidth + tx] = value;
        }
    }
    std::string bytes;
    if (!Platform::ImageCodec::EncodePng(target.data(), thumbnailWidth, thumbnailHeight, thumbnailWidth * 4, bytes))
        return {};
    return bytes;
}

} // namespace IO
