#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "util/Singleton.h"

namespace SQLite { class Connection; }
namespace Platform { class RasterTexture; }

namespace IO {

class SystemDataWriter;

// The rows and operations of a play state that lie above the data layer
// (delayed commands, objects, accessories, animations, effects, the script
// position and the backlog). The scenario engine hands one to the save
// manager at start-up; without one a save stores and a load restores only
// the data layer's own rows.
class IPlayStateParticipant {
public:
    virtual ~IPlayStateParticipant() = default;

    // Writers of a save. Both run inside the save's transaction and take their
    // own through SQLite::Transaction, so they nest as savepoints; false ends
    // the save and rolls all of it back.
    virtual bool SaveDelayedCommands(SQLite::Connection& connection, int id) = 0;
    virtual bool SaveObjects(SQLite::Connection& connection, int id) = 0;
    // The name of the text box the scenario writes into (from the scenario
    // scene, or from the scenario under the save screen); empty for none.
    virtual std::string GetCurrentTextBoxName() const = 0;

    // Asked before anything of a load is torn down: whether the saved script
    // can be resumed. A state whose script does not open is not loaded, so
    // the running scene stays whole.
    virtual bool CanResume(const std::string& scriptFile) const
    {
        (void)scriptFile;
        return true;
    }
    // A load, in the order it calls them: the scenario stops, the objects go,
    // the rows are read, the script resumes at the saved line (false when it
    // did not: the load failed).
    virtual void PrepareLoad() = 0;
    virtual void ClearObjects() = 0;
    virtual void LoadDelayedCommands(SQLite::Connection& connection, int id) = 0;
    virtual void LoadObjects(SQLite::Connection& connection, int id) = 0;
    virtual void LoadEffects(SQLite::Connection& connection, int id) = 0;
    virtual bool ResumeFromPlayData() = 0;
    // The backlog's text is released and its line count set to 0.
    virtual void ClearBacklog() = 0;
};

// Stores play states under playdata ids across the eight play-state tables:
// 0 to 99 the player's slots, 100 to 200 the quick-save ring, 500 and up the
// backlog's return points (in the history database). A save is one
// transaction: it either replaces the id's whole state or leaves the old one.
class SaveManager : public Utility::Singleton<SaveManager> {
public:
    static constexpr int kSlotCount = 100;
    static constexpr int kFirstQuickSaveId = 100;
    static constexpr int kLastQuickSaveId = 200;
    static constexpr int kFirstHistoryId = 500;
    static constexpr int kMaxThumbnailSide = 4096;
    static constexpr const char* kCaptureName = "thumbnail.qve";

    // The steps of a save, in order; a test hook sees each before it runs.
    enum class SaveStep { Thumbnail, Delete, DelayedCommands, PlayData, Variables, Sounds, Objects, Commit, Rename };
    static const char* StepName(SaveStep step);

    // The save folder comes from the file manager.
    SaveManager();
    // saveFolder ends with "/". Removes the temporary thumbnails a process
    // killed in the middle of a save left there.
    explicit SaveManager(std::string saveFolder);
    ~SaveManager() override = default;

    void SetParticipant(IPlayStateParticipant* participant) { m_participant = participant; }
    IPlayStateParticipant* GetParticipant() const { return m_participant; }
    // The system data's writer, whose thread deletes the quick-save ring for
    // the title: its commit waits for the disk, which no frame can spend.
    // Null (no writer runs): the ring is deleted on the caller's connection.
    // A deletion handed to the writer before is waited for first.
    void SetWriter(SystemDataWriter* writer);
    SystemDataWriter* GetWriter() const { return m_writer; }

    // Saves into the save database: a player slot (0 to 99), a quick save
    // (100 to 200) or, as the history does, 500 and up. Negative ids and 201
    // to 499 are refused. True only when every step succeeded; a failed save
    // leaves the id's previous rows and thumbnail as they were.
    bool SaveToSlot(int id);
    // Saves the next backlog return point into the history database. The id
    // advances even when the save fails, so return point 500 + n stays the
    // n-th page.
    bool SaveHistory();
    // The id the quick-save button writes: lastquicksaveid, or 100 when it
    // holds no id of the ring.
    static int GetQuickSaveId();

    // Restores a state. False, with nothing changed, when the id has no
    // readable row or its script cannot be resumed (CanLoad); otherwise each
    // reader logs its own failure and the load goes on, and the answer is
    // whether the script resumed.
    bool Load(int id, SQLite::Connection& connection);
    // What a load checks before it changes anything.
    bool CanLoad(int id, SQLite::Connection& connection);
    // Loads a slot of the save database: the sounds stop, the return points
    // and the backlog are emptied, then Load.
    bool LoadSlot(int id);

    // Only answers: an id is present when its playdata row exists. A player
    // slot whose thumbnail is gone (a crash between the commit and the
    // rename, a deleted file) still loads, so it still counts.
    bool Exists(int id, SQLite::Connection& connection);
    // Whether the slot's thumbnail file is there to be shown.
    bool HasThumbnail(int id) const;

    // The eight deletions of one id, of the quick-save ring, or of every
    // return point, each one transaction (a savepoint inside a caller's):
    // true only when all eight succeeded, otherwise nothing is deleted.
    bool DeletePlayData(SQLite::Connection& connection, int id);
    // The ring is left alone (true) when it was deleted and no quick save
    // was written since. With a writer running, the deletion is handed to
    // its thread (true) and this returns at once; one that fails there
    // leaves the ring to the next deletion, logged.
    bool DeleteQuickSaves(SQLite::Connection& connection);
    // Whatever reads or writes the ring (a quick save, a load, the quick-load
    // list) calls this first, so that it never sees the last run's quick
    // saves and none of its own is deleted: a deletion handed to the writer
    // that its thread has not begun is done here, on the caller's connection
    // to the save database, and one it is running is waited for. A player's
    // action pays for it, never the title's frame; nothing when none is
    // pending.
    void FinishQuickSaveDeletion(SQLite::Connection& connection);
    bool DeleteHistory(SQLite::Connection& connection);

    // The save folder + the id as "%02x" + ".qvei"; empty for a negative id.
    std::string GetThumbnailPath(int id) const;
    std::string GetCapturePath() const { return m_saveFolder + kCaptureName; }

    // Captures the screen into the capture file ("thumbnail.qve"), replaced
    // by rename. A failed capture leaves the previous one.
    bool CaptureThumbnail();
    // The same from a frame already captured (tests, and CaptureThumbnail).
    bool StoreCapture(Platform::RasterTexture& frame);
    // The thumbnail of a frame as PNG bytes: opaque black made transparent,
    // then an area-average downscale to width x height. Empty on failure.
    static std::string MakeThumbnail(const uint32_t* pixels, int width, int height, int pitchBytes,
                                     int thumbnailWidth, int thumbnailHeight);

    int GetNextHistoryId() const { return m_nextHistoryId; }
    void SetNextHistoryId(int id) { m_nextHistoryId = id; }

    // Test hook: called before each step of a save.
    void SetStepHook(std::function<void(SaveStep)> hook) { m_stepHook = std::move(hook); }

private:
    bool SaveState(SQLite::Connection& connection, int id, bool withThumbnail);
    bool WriteState(SQLite::Connection& connection, int id, SaveStep& failed);
    std::string PrepareThumbnail(int id, bool& ok) const;
    static bool DeleteRange(SQLite::Connection& connection, int first, int last);
    // Takes the answer of the deletion handed to the writer.
    void EndHandedDeletion(bool deleted);
    bool ThumbnailSize(int& width, int& height) const;
    void Step(SaveStep step) const
    {
        if (m_stepHook)
            m_stepHook(step);
    }

    std::string m_saveFolder;
    int m_nextHistoryId = kFirstHistoryId;
    IPlayStateParticipant* m_participant = nullptr;
    std::function<void(SaveStep)> m_stepHook;
    // False once the quick saves were deleted (or their deletion handed to
    // the writer) and none was written since: the title's deletion then
    // leaves the save database alone. True at the start, for what a crash
    // may have left, and again when a deletion failed.
    bool m_quickSavesMayExist = true;
    SystemDataWriter* m_writer = nullptr;
    // The deletion handed to the writer, valid until its answer is taken.
    // Whoever sets the claim first runs it: the writer's thread, or a reader
    // of the ring here that comes before the thread began it.
    std::future<bool> m_handedDeletion;
    std::shared_ptr<std::atomic<bool>> m_deletionClaim;
};

} // namespace IO
