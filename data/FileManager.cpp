#include "data/FileManager.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <charconv>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "data/SQLiteConnection.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "platform/SystemFolders.h"
#include "util/StringUtility.h"

namespace IO {
namespace {

// Folder names of the table kinds, below the game folder; kinds 8, 9 and 10
// are computed and have no entry.
constexpr std::string_view kResourceFolderTable[12] = {
    "", "Module", "Resource", "Resource/Movie", "Resource/Object", "Resource/Scenario",
    "Resource/Sound", "Resource/Texture", "", "", "", "Resource/Layout",
};


bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Room kept after the save folder for the names of the files the engine
// keeps in it: the save database and its journal ("savedata.qved-journal"),
// the thumbnails and their temporary names.
constexpr size_t kSaveFileNameRoom = 32;

// The settings each level of the save folder comes from, in SaveLevels' order.
constexpr const char* kSaveLevelSettings[] = {"System/CompanyName", "System/ProductName",
                                              "the version level (System/Version)", "System/DiskName"};

// The longest name a folder may have on the file system that will hold the
// save folder: asked of the deepest folder of the path that exists.
size_t LongestName(std::string folder)
{
    while (!folder.empty()) {
        errno = 0;
        const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
        if (limit > 0)
            return static_cast<size_t>(limit);
        if (folder.size() == 1)
            break;
        folder.pop_back();
        folder.erase(folder.rfind('/') + 1);
    }
    return NAME_MAX;
}

} // namespace

FileManager::FileManager() : FileManager(Platform::ExecutableFolder()) {}

FileManager::FileManager(std::string gameFolder) : m_folderIndex(std::make_unique<FolderIndex>())
{
    for (char& c : gameFolder)
        if (c == '\\')
            c = '/';
    m_baseFolder = gameFolder.empty() ? std::string("./") : Utility::WithOneSlash(std::move(gameFolder));
}

FileManager::~FileManager() = default;

// Matches `relative` (normalised, "/" separated) below `folder` (ending in
// "/") component by component, taking the exact name when it exists and
// otherwise the first name in byte order that differs only in ASCII case.
std::string FileManager::FindIgnoringCase(const std::string& folder, const std::string& relative) const
{
    std::string current = folder;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string_view part(relative.data() + start, end - start);
        const bool last = end == relative.size();
        if (!part.empty()) {
            std::string exact = current + std::string(part);
            if (Exists(exact)) {
                current = std::move(exact);
            } else {
                const std::string match = m_folderIndex->Match(current, part);
                if (match.empty())
                    return {};
                current += match;
            }
            if (!last)
                current += '/';
        }
        start = end + 1;
    }
    return current;
}

std::string FileManager::GetPath(int kind) const
{
    if (kind < 0 || kind > 11)
        throw std::invalid_argument("FileManager::GetPath: folder kind out of range");
    return GetPath(static_cast<FolderKind>(kind));
}

std::string FileManager::GetPath(FolderKind kind) const
{
    const int index = static_cast<int>(kind);
    switch (kind) {
    case FolderKind::Executable: {
        const std::string exe = Platform::ExecutableFolder();
        return exe.empty() ? m_baseFolder : exe;
    }
    case FolderKind::SaveData:
        return FindSaveFolder().path;
    case FolderKind::Temporary:
        return Platform::TemporaryFolder();
    default:
        if (index < 0 || index > 11)
            throw std::invalid_argument("FileManager::GetPath: folder kind out of range");
        return Utility::WithOneSlash(m_baseFolder + std::string(kResourceFolderTable[index]));
    }
}

void FileManager::SetSaveFolderNames(std::optional<SaveFolderNames> names) { m_saveNames = std::move(names); }

bool FileManager::CurrentSaveNames(SaveFolderNames& names) const
{
    if (m_saveNames) {
        names = *m_saveNames;
        return true;
    }
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr)
        return false;
    names = {settings->System.CompanyName, settings->System.ProductName, settings->System.Version,
             settings->System.DiskName};
    return true;
}

SaveFolderLookup FileManager::FindSaveFolder() const
{
    SaveFolderLookup result;
    SaveFolderNames names;
    if (!CurrentSaveNames(names)) {
        result.namesRefused = true;
        Debug::DebugManager::Log("FileManager: save folder names are not set.\n");
        return result;
    }
    const std::pair<const char*, const std::string*> named[] = {
        {kSaveLevelSettings[0], &names.companyName},
        {kSaveLevelSettings[1], &names.productName},
        {kSaveLevelSettings[3], &names.diskName},
    };
    for (const auto& [setting, name] : named) {
        const std::string why = name == &names.diskName && name->empty() ? std::string() : WhyNotAFolderName(*name);
        if (why.empty())
            continue;
        result.namesRefused = true;
        result.error = std::string(setting) + " \"" + Utility::Excerpt(*name) + "\" is no folder name: it " + why;
        Debug::DebugManager::LogF("FileManager: save folder name refused: %s\n", result.error.c_str());
        return result;
    }

    // The data folder and the levels above it are taken as they are (created
    // when missing, so that a first run on a fresh account works). The levels
    // below it are the game's own: an existing one must be a folder of this
    // user's, not a link or someone else's folder that could read or swap
    // the saves. Only the player can read what is created.
    const std::string data = Platform::UserDataFolder();
    if (data.empty()) {
        result.error = "no home folder (neither XDG_DATA_HOME nor HOME is set)";
        Debug::DebugManager::Log("FileManager: no home folder for the save folder.\n");
        return result;
    }
    // Names that each pass as a folder name can still make a path the
    // system or SQLite will not take: refused here, before a folder is made,
    // rather than leaving empty folders and a save database that cannot open.
    result.error = RefuseLongPath(data, names, result.namesRefused);
    if (!result.error.empty()) {
        Debug::DebugManager::LogF("FileManager: save folder path refused: %s\n", result.error.c_str());
        return result;
    }
    std::string path = "/";
    size_t start = 1;
    while (start < data.size()) {
        const size_t end = data.find('/', start);
        path += data.substr(start, end - start) + "/";
        Platform::MakeFolder(path);
        start = end + 1;
    }
    for (const std::string& level : SaveLevels(names)) {
        path += level + "/";
        switch (Platform::MakeOwnFolder(path)) {
        case Platform::OwnFolderResult::Ok:
            continue;
        case Platform::OwnFolderResult::Failed:
            result.error = std::string(std::strerror(errno)) + " (" + path + ")";
            Debug::DebugManager::LogF("FileManager: create folder failed.(%s)\n", path.c_str());
            return result;
        case Platform::OwnFolderResult::NotAFolder:
            result.error = "not a folder (" + path + ")";
            Debug::DebugManager::LogF("FileManager: save folder level is not a folder.(%s)\n", path.c_str());
            return result;
        case Platform::OwnFolderResult::NotOwned:
            result.error = "belongs to another user (" + path + ")";
            Debug::DebugManager::LogF("FileManager: save folder level belongs to another user.(%s)\n", path.c_str());
            return result;
        }
    }
    result.path = path;
    return result;
}

std::string FileManager::RefuseLongPath(const std::string& data, const SaveFolderNames& names, bool& byTheSettings)
{
    // Lengths are those of the path as the system takes it: bytes of UTF-8.
    const std::vector<std::string> levels = SaveLevels(names);
    const size_t longestName = LongestName(data);
    byTheSettings = false;
    size_t folder = data.size();
    std::string parts = "the data folder " + std::to_string(data.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        folder += levels[i].size() + 1;
        byTheSettings = levels[i].size() > longestName;
        if (byTheSettings)
            return std::string(kSaveLevelSettings[i]) + " is " + std::to_string(levels[i].size()) +
                   " bytes long in UTF-8 (at most " + std::to_string(longestName) + " for a folder name here)";
        parts += ", " + std::string(kSaveLevelSettings[i]) + " " + std::to_string(levels[i].size());
    }
    size_t longestPath = PATH_MAX - 1;
    const size_t sqliteLimit = SQLite::Connection::LongestFilePath();
    if (sqliteLimit > 0 && sqliteLimit < longestPath)
        longestPath = sqliteLimit;
    if (folder + kSaveFileNameRoom <= longestPath)
        return {};
    // The part that is long is the larger one: the data folder the
    // environment gives, or the levels the settings add below it.
    const std::string limit = " bytes in UTF-8 (at most " + std::to_string(longestPath - kSaveFileNameRoom) +
                              " here; " + parts + ")";
    byTheSettings = data.size() < folder - data.size();
    if (!byTheSettings) {
        return "the data folder \"" + Utility::Excerpt(data) +
               "\" (XDG_DATA_HOME, or ~/.local/share) is too long: the save folder below it is " +
               std::to_string(folder) + limit;
    }
    return "System/CompanyName, System/ProductName, the version level (System/Version) and System/DiskName make a "
           "save folder path of " + std::to_string(folder) + limit;
}

std::vector<std::string> FileManager::SaveLevels(const SaveFolderNames& names)
{
    std::vector<std::string> levels = {names.companyName, names.productName, FormatVersion(names.version)};
    if (!names.diskName.empty())
        levels.push_back(names.diskName);
    return levels;
}

std::string FileManager::DescribeSaveFolder() const
{
    SaveFolderNames names;
    if (!CurrentSaveNames(names))
        return {};
    std::string text = Platform::UserDataFolder();
    for (const std::string& level : SaveLevels(names))
        text += level + "/";
    return text;
}

std::string FileManager::FormatVersion(int version)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), version / 100.0, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

std::string FileManager::WhyNotAFolderName(std::string_view name)
{
    if (name.empty())
        return "is empty";
    if (name == "." || name == "..")
        return "names a folder of the path itself";
    if (name.find('/') != std::string_view::npos)
        return "holds \"/\"";
    if (name.find('\\') != std::string_view::npos)
        return "holds \"\\\"";
    if (name.find('\0') != std::string_view::npos)
        return "holds a zero byte";
    return {};
}

bool FileManager::NormalizeResourceName(std::string_view name, std::string& out)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    // A drive letter is as absolute as a leading slash.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::string result;
    result.reserve(name.size());
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".") {
            if (!result.empty())
                result += '/';
            result += part;
        }
        start = end + 1;
    }
    if (result.empty() || name.find('\0') != std::string_view::npos)
        return false;
    // A trailing separator names a folder: keep it, callers append to it.
    if (name.back() == '/' || name.back() == '\\')
        result += '/';
    out = std::move(result);
    return true;
}

std::string FileManager::FindResource(FolderKind kind, std::string_view name) const
{
    std::string relative;
    if (!NormalizeResourceName(name, relative)) {
        Debug::DebugManager::LogF("FileManager: resource name refused.(%.*s)\n", static_cast<int>(name.size()),
                                  name.data());
        return {};
    }
    const std::string folder = GetPath(kind);
    if (folder.empty())
        return {};
    std::string exact = folder + relative;
    if (Exists(exact))
        return exact;
    // Below the game folder the kind's own folder may differ in case too.
    if (folder.compare(0, m_baseFolder.size(), m_baseFolder) == 0)
        return FindIgnoringCase(m_baseFolder, folder.substr(m_baseFolder.size()) + relative);
    return FindIgnoringCase(folder, relative);
}

std::string FileManager::ResolvePath(std::string_view path) const
{
    std::string normal(path);
    for (char& c : normal)
        if (c == '\\')
            c = '/';
    if (normal.compare(0, m_baseFolder.size(), m_baseFolder) != 0)
        return normal;
    std::string relative;
    if (!NormalizeResourceName(std::string_view(normal).substr(m_baseFolder.size()), relative)) {
        Debug::DebugManager::LogF("FileManager: resource name refused.(%s)\n", normal.c_str());
        return {};
    }
    std::string exact = m_baseFolder + relative;
    if (Exists(exact))
        return exact;
    std::string found = FindIgnoringCase(m_baseFolder, relative);
    return found.empty() ? exact : found;
}

} // namespace IO
