#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/SQLiteConnection.h"
#include "util/Singleton.h"

namespace IO {

class SaveDataBaseCheck;

// Owns the engine's three databases for the whole run: the read-only game
// database beside the executable, the player's save database in the save
// folder, and the history database, an in-memory copy of the save database
// that holds the backlog's return points. The engine never creates a table:
// the shipped files bring every table and every row that is later updated.
class DataBaseManager : public Utility::Singleton<DataBaseManager> {
public:
    // Where the files are and whether the shipped ones are stored inverted.
    struct Config {
        std::string gameFolder;  // the executable's folder, holding the shipped files
        std::string saveFolder;  // the per-user save folder
        bool gameDataCrypt = false;  // "gd.dat" in place of "gamedata.qved"
        bool saveDataCrypt = false;  // "sd.dat" in place of "savedata.qved"
    };

    static constexpr const char* kSaveDataName = "savedata.qved";
    static constexpr const char* kSaveDataCryptName = "sd.dat";
    static constexpr const char* kGameDataName = "gamedata.qved";
    static constexpr const char* kGameDataCryptName = "gd.dat";

    // The folders from the file manager and the two flags from the
    // settings; both services must exist.
    static Config ConfigFromServices();
    // The save folder followed by "sd.dat" or "savedata.qved".
    static std::string SaveDataBasePath(const Config& config);

    // Takes its configuration from the services, as above.
    DataBaseManager();
    explicit DataBaseManager(Config config);
    ~DataBaseManager() override;

    SQLite::Connection& GetSaveDataBase() { return m_save; }
    SQLite::Connection& GetGameDataBase() { return m_game; }
    SQLite::Connection& GetHistoryDataBase() { return m_history; }

    // The save folder followed by "sd.dat" or "savedata.qved". Its absence
    // before OpenSaveDataBase marks the first run.
    std::string GetSaveDataBasePath() const;
    const Config& GetConfig() const { return m_config; }

    // Called once each at start-up, in this order. Failures are logged and
    // leave the connection closed; every reader then reports its own failure.
    void OpenGameDataBase();
    void OpenSaveDataBase();
    void OpenHistoryDataBase();

    // The look at the save database started ahead of the open (beside the
    // drawing device); OpenSaveDataBase waits for its answer, when it looked
    // at the same file, before anything reads or writes the file, and takes
    // it as the only check. Without one, the open looks itself.
    void SetAheadCheck(SaveDataBaseCheck* check) { m_aheadCheck = check; }

    // Why the player's save database, a file that is there, could not be
    // opened or read, failed SQLite's integrity check, lacks the tables of a
    // save database, or cannot be written; empty when it opened whole. The
    // file is then left closed, and so never written.
    const std::string& GetSaveOpenError() const { return m_saveOpenError; }
    // True when that reason is damage SQLite found in the file (or no save
    // database at all: none, or one without its tables), not a file it could
    // not read this time or may not write.
    bool IsSaveDamaged() const { return m_saveDamaged; }
    // What the player is told of that file: its full path, the reason, and
    // for a damaged file that moving it aside lets the game start again; for
    // one that cannot be written, to let it be written; for one that could
    // not be read, that it is kept and to start again. Empty when it opened.
    std::string GetSaveOpenErrorMessage() const;
    // Why the save folder could not take the save database (it cannot be
    // written, or the first save database could not be made in it); empty
    // when it could.
    const std::string& GetSaveFolderError() const { return m_saveFolderError; }

    // Publishes the save template at path on the first run: written to a
    // temporary file in the same folder, synced, then linked into place
    // without replacing anything already there. A crash leaves either no save
    // database or the whole template, never half of one.
    bool CreateSaveDataBase(const std::string& path);
    // True when OpenSaveDataBase published the template during this run, on
    // the first run or over a file of no bytes.
    bool WasSaveDataBaseCreated() const { return m_saveCreated; }
    // True when the save database is open and SQLite will write to it.
    bool IsSaveWritable() const { return m_save.IsOpen() && !m_save.IsReadOnly(); }

    // Closes the game, save and history connections, in this order.
    void CloseAll();

private:
    bool ReadTemplate(std::string& bytes) const;
    // Replaces a save database of no bytes by the template; false, logged,
    // when it could not.
    bool ReplaceEmptySaveDataBase(const std::string& path);
    // Closes the save database and keeps why it was refused.
    void RefuseSaveDataBase(const std::string& reason, bool damaged);
    // Logs each table the connection lacks; the missing names.
    std::vector<std::string> CheckTables(const SQLite::Connection& connection, const char* role,
                            const char* const* tables, size_t count) const;

    Config m_config;
    SQLite::Connection m_save;
    SQLite::Connection m_game;
    SQLite::Connection m_history;
    bool m_saveCreated = false;
    std::string m_saveOpenError;
    bool m_saveDamaged = false;
    bool m_saveReadOnly = false;
    std::string m_saveFolderError;
    SaveDataBaseCheck* m_aheadCheck = nullptr;
};

} // namespace IO
