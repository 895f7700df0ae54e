#include "data/DataBaseManager.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <unistd.h>
#include <utility>

#include "data/FileManager.h"
#include "data/InvertedStorage.h"
#include "data/SaveDataBaseCheck.h"
#include "data/SettingManager.h"
#include "data/SQLitePreparedStatement.h"
#include "debug/DebugManager.h"
#include "platform/AtomicFile.h"
#include "platform/SystemFolders.h"
#include "util/StringUtility.h"

namespace IO {
namespace {

// The tables the engine reads; the files must bring them all, since the
// engine never creates one. A missing table is reported once at start-up so
// that a broken install is named plainly, not only by each failing reader.
constexpr const char* kGameTables[] = {
    "bgm", "effect", "andon", "tips", "playvariable", "systemvariable", "keyvalue", "special_eventgraphic",
    "special_subscenario_item", "history", "saveload_uv", "systemvoice", "special_menu", "special_book",
    "special_sound", "special_voice_menu", "special_voice_vol", "special_voice_character", "special_information",
    "eventgraphicclick_info", "eventgraphicclick_rect", "parry_se",
};
constexpr const char* kSaveTables[] = {
    "playdata", "playvariable", "objectdata", "accessorydata", "animationdata", "sounddata", "effectdata",
    "waitingcommand", "systemdata", "charactervoicedata", "systemvariable", "keyvalue", "alreadyreaddata",
};


// A file that does not even start like a database is refused before it is
// published or opened: otherwise the next start would take it for a save.
bool LooksLikeDataBase(const std::string& bytes)
{
    static constexpr char kMagic[] = "SQLite format 3";
    return bytes.size() >= 100 && bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) == 0;
}

// Logs the first problem the check found, so that a truncated or damaged
// file is named at start-up.
void ReportCheck(const SaveDataBaseCheck::Result& result, const char* role)
{
    if (!result.IsWhole())
        Debug::DebugManager::LogF("%s db check error: %s", role, result.reason.c_str());
}

} // namespace

DataBaseManager::Config DataBaseManager::ConfigFromServices()
{
    // The shipped files lie in the executable's folder; the player's file in
    // the save folder, which the file manager creates on first use.
    Config config;
    if (const FileManager* files = FileManager::GetInstance()) {
        config.gameFolder = files->GetPath(FolderKind::Base);
        config.saveFolder = files->GetPath(FolderKind::SaveData);
    } else {
        config.gameFolder = Platform::ExecutableFolder();
    }
    if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance()) {
        config.gameDataCrypt = settings->System.GameDataCrypt != 0;
        config.saveDataCrypt = settings->System.SaveDataCrypt != 0;
    }
    return config;
}

DataBaseManager::DataBaseManager() : m_config(ConfigFromServices()) {}

DataBaseManager::DataBaseManager(Config config) : m_config(std::move(config)) {}

DataBaseManager::~DataBaseManager() { CloseAll(); }

std::string DataBaseManager::SaveDataBasePath(const Config& config)
{
    return Utility::JoinPath(config.saveFolder, config.saveDataCrypt ? kSaveDataCryptName : kSaveDataName);
}

std::string DataBaseManager::GetSaveDataBasePath() const { return SaveDataBasePath(m_config); }

void DataBaseManager::OpenGameDataBase()
{
    bool opened = false;
    if (m_config.gameDataCrypt) {
        // Decoded in memory and opened from there: no plain copy of the game
        // database ever reaches the shared temporary folder.
        const std::string path = Utility::JoinPath(m_config.gameFolder, kGameDataCryptName);
        std::string bytes;
        std::string error;
        if (!Platform::ReadWholeFile(path, bytes, error)) {
            Debug::DebugManager::LogF("read game db error(%s): %s", path.c_str(), error.c_str());
        } else {
            InvertBytes(bytes);
            opened = m_game.OpenImage(bytes, SQLite::Connection::OpenMode::ReadOnly);
        }
    } else {
        // Read-only: the engine never writes the game database, and an
        // install in a folder the player cannot write must still start.
        opened = m_game.Open(Utility::JoinPath(m_config.gameFolder, kGameDataName), SQLite::Connection::OpenMode::ReadOnly);
    }
    if (!opened) {
        Debug::DebugManager::Log("open game db error");
        return;
    }
    // Never written: the quick check finds what could make it unreadable.
    ReportCheck(SaveDataBaseCheck::Run(m_game, SaveDataBaseCheck::Depth::Quick), "game");
    CheckTables(m_game, "game", kGameTables, std::size(kGameTables));
}

void DataBaseManager::OpenSaveDataBase()
{
    SaveDataBaseCheck* const ahead = std::exchange(m_aheadCheck, nullptr);
    m_saveCreated = false;
    m_saveOpenError.clear();
    m_saveDamaged = false;
    m_saveReadOnly = false;
    m_saveFolderError.clear();
    if (m_config.saveFolder.empty()) {
        Debug::DebugManager::Log("open save db error");
        return;
    }
    // One look at the file and its folder before anything writes: the check
    // started ahead when it looked at this file (waited for here, before this
    // connection reads a page), otherwise one made now. Whatever a crash left
    // in the journal it has rolled back; nothing else does.
    const std::string path = GetSaveDataBasePath();
    const SaveDataBaseCheck::Findings findings =
        ahead != nullptr && ahead->GetPath() == path ? ahead->GetFindings() : SaveDataBaseCheck::Inspect(path);
    // SQLite writes its journal beside the file: a folder the player cannot
    // write loses every save, even when the file itself could be written.
    if (findings.unwritable == SaveDataBaseCheck::Unwritable::Folder) {
        m_saveFolderError = findings.writeError;
        Debug::DebugManager::LogF("open save db error(%s): %s", m_config.saveFolder.c_str(), m_saveFolderError.c_str());
        return;
    }
    if (findings.unwritable == SaveDataBaseCheck::Unwritable::File) {
        m_saveOpenError = findings.writeError;
        m_saveReadOnly = true;
        Debug::DebugManager::LogF("open save db error(%s): not writable: %s", path.c_str(), m_saveOpenError.c_str());
        return;
    }
    if (!findings.found)
        m_saveCreated = CreateSaveDataBase(path);
    else if (findings.empty)
        m_saveCreated = ReplaceEmptySaveDataBase(path);
    if (!m_save.Open(path, SQLite::Connection::OpenMode::ReadWrite)) {
        Debug::DebugManager::LogF("open save db error(%s)", path.c_str());
        // A file that is there but not a database is the player's: it is
        // named to them, never replaced.
        if (Platform::FileExists(path)) {
            m_saveOpenError = m_save.GetOpenError().empty() ? std::string("unknown error") : m_save.GetOpenError();
            m_saveDamaged = SaveDataBaseCheck::IsDamage(m_save.GetOpenErrorCode());
        }
        return;
    }
    // A file damaged inside is the player's as much as one with a broken
    // header: any write (a save, the system data, the shutdown's stores)
    // could spread the damage over what can still be read; a save through
    // an index that disagrees with its table deletes rows of other saves.
    // It is closed at once, so nothing writes to it, and named to the
    // player. A file the look did not check (the template just published,
    // one that appeared since) is checked here.
    const bool checked = findings.found && !findings.empty && !m_saveCreated;
    const SaveDataBaseCheck::Result result = checked ? findings.result : SaveDataBaseCheck::Run(m_save);
    if (!result.IsWhole()) {
        ReportCheck(result, "save");
        RefuseSaveDataBase(result.reason, result.IsDamaged());
        return;
    }
    // A database without the tables the game keeps its saves in (an empty
    // database, one of another program) opens and passes its check, and then
    // every save fails: it is no save database, and is named like a damaged
    // one, its bytes as they were.
    const size_t count = std::size(kSaveTables);
    const std::vector<std::string> missing = CheckTables(m_save, "save", kSaveTables, count);
    if (missing.size() == count)
        RefuseSaveDataBase("the file holds none of the tables of a save database", true);
    else if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        RefuseSaveDataBase("the file lacks the table" + std::string(missing.size() > 1 ? "s " : " ") + names +
                               " of a save database",
                           true);
    }
}

void DataBaseManager::RefuseSaveDataBase(const std::string& reason, bool damaged)
{
    m_save.Close();
    Debug::DebugManager::LogF("open save db error(%s): %s", GetSaveDataBasePath().c_str(), reason.c_str());
    m_saveOpenError = reason;
    m_saveDamaged = damaged;
}

bool DataBaseManager::ReplaceEmptySaveDataBase(const std::string& path)
{
    // A file of no bytes holds no save: what a full disk or a copy cut short
    // leaves. It is replaced by the template whole, by rename. A journal
    // beside it is stale (SQLite itself drops one beside an empty file) and
    // goes first: left there, it would be rolled back into the template.
    std::string bytes;
    if (!ReadTemplate(bytes))
        return false;
    const std::string journal = path + "-journal";
    std::string error;
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
        Debug::DebugManager::LogF("replace save db error(%s): %s", journal.c_str(), std::strerror(errno));
        return false;
    }
    if (!Platform::ReplaceFile(path, bytes, error)) {
        Debug::DebugManager::LogF("replace save db error(%s): %s", path.c_str(), error.c_str());
        return false;
    }
    Debug::DebugManager::LogF("save db was empty(%s): replaced by the template", path.c_str());
    return true;
}

std::string DataBaseManager::GetSaveOpenErrorMessage() const
{
    if (m_saveOpenError.empty())
        return {};
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(GetSaveDataBasePath(), error);
    // Moving the file aside is the way out only for a file that is damaged:
    // one that merely could not be read now (locked, an I/O error) holds
    // every save, and the next start may well read it.
    // A file that cannot be written is the player's to open up, not to move:
    // moving it would lose every save.
    const char* const text = m_saveReadOnly
        ? "セーブデータに書き込めません。このファイルに書き込めるようにしてから再度起動してください。"
        : m_saveDamaged
        ? "セーブデータを開けません。このファイルを別の場所へ移してから再度起動してください。"
        : "セーブデータを読み込めません。ファイルはそのまま残してあります。移動や削除はせずに、再度起動してください。";
    return text + std::string("\nFile:") + (error ? GetSaveDataBasePath() : path.string()) + "\nError Message:" +
           m_saveOpenError;
}

void DataBaseManager::OpenHistoryDataBase()
{
    if (!m_history.Open(":memory:")) {
        Debug::DebugManager::Log("open history db error");
        return;
    }
    if (!m_history.CopyFrom(m_save))
        Debug::DebugManager::Log("backup error.");
}

bool DataBaseManager::ReadTemplate(std::string& bytes) const
{
    const std::string path =
        Utility::JoinPath(m_config.gameFolder, m_config.saveDataCrypt ? kSaveDataCryptName : kSaveDataName);
    std::string error;
    if (!Platform::ReadWholeFile(path, bytes, error)) {
        Debug::DebugManager::LogF("create save db error(%s): %s", path.c_str(), error.c_str());
        return false;
    }
    if (m_config.saveDataCrypt)
        InvertBytes(bytes);
    if (!LooksLikeDataBase(bytes)) {
        Debug::DebugManager::LogF("create save db error(%s): template is not a database", path.c_str());
        return false;
    }
    return true;
}

bool DataBaseManager::CreateSaveDataBase(const std::string& path)
{
    std::string bytes;
    if (!ReadTemplate(bytes))
        return false;
    std::string error;
    switch (Platform::PublishFile(path, bytes, error)) {
    case Platform::PublishResult::Published:
        return true;
    case Platform::PublishResult::AlreadyExists:
        // Another start won the race, or the file appeared since the check:
        // the file already there is the player's and is kept as it is.
        return false;
    case Platform::PublishResult::Failed:
        break;
    }
    m_saveFolderError = error;
    Debug::DebugManager::LogF("create save db error(%s): %s", path.c_str(), error.c_str());
    return false;
}

std::vector<std::string> DataBaseManager::CheckTables(const SQLite::Connection& connection, const char* role,
                                                      const char* const* tables, size_t count) const
{
    std::vector<std::string> missing;
    for (size_t i = 0; i < count; ++i)
        if (!connection.HasTable(tables[i])) {
            Debug::DebugManager::LogF("%s db table missing(%s)", role, tables[i]);
            missing.emplace_back(tables[i]);
        }
    return missing;
}

void DataBaseManager::CloseAll()
{
    m_game.Close();
    m_save.Close();
    m_history.Close();
}

} // namespace IO
